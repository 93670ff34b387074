#!/usr/bin/Rscript
# The summary of torivect-report FILE, written as a researcher would write it in base R
# (vectorised, double precision): the yardstick of bench/report_vs_scripts.sh.
#
#   Rscript bench/r_summary.R [--header] FILE
#
# FILE is a batch data file, one row of four numbers per line (t0 magnitude, t0 axis, t1
# magnitude, t1 axis), separated by blanks; --header skips a first line of column names.
# Every row must be finite. The figures and their layout are those of the report's table
# (bench/pandas_summary.py says how each is taken), so that bench/check_scripts.sh can
# compare the two line by line.

singularity <- 1e-9 # det S <= this * (trace S)^2: no ellipses
equal_spread <- 1e-9 # the principal variances this close: circles without an orientation

fixed <- function(value, decimals) {
  text <- sprintf("%.*f", decimals, value)
  # A negative number that rounds to zero shows as zero.
  ifelse(grepl("^-[0.]*$", text), substring(text, 2), text)
}
shown_axis <- function(axis, decimals) {
  text <- fixed(axis, decimals)
  if (startsWith(text, "180")) fixed(0, decimals) else text
}
modulo180 <- function(degrees) {
  a <- degrees %% 180 # in [0, 180) for finite values
  ifelse(a >= 180, 0, a)
}
whole_degree <- function(degrees) trunc(degrees + sign(degrees) * 0.5)

# A reading's vector, its shown hundredths and its class axis.
reading <- function(magnitude, axis) {
  negative <- magnitude < 0
  m <- abs(magnitude)
  a <- modulo180(ifelse(negative, axis - 90, axis))
  angle <- 2 * a * pi / 180
  list(x = m * cos(angle), y = m * sin(angle), hundredths = round(m * 100),
       class_axis = modulo180(whole_degree(a)))
}

# The change: t1's vector less t0's, in plus-cylinder form.
change <- function(r0, r1) {
  x <- r1$x - r0$x
  y <- r1$y - r0$y
  axis <- modulo180(atan2(y, x) * 180 / pi / 2)
  axis[x == 0 & y == 0] <- 0 # the record's minus-cylinder axis 90
  list(x = x, y = y, hundredths = round(sqrt(x * x + y * y) * 100),
       class_axis = modulo180(whole_degree(axis)))
}

ellipse_labels <- c(
  "95% prediction ellipse of the eyes, major semi-axis (D)",
  "95% prediction ellipse of the eyes, minor semi-axis (D)",
  "major axis on the plot (deg)", "major axis as a cylinder axis (deg)", "F(0.95; 2, n-2)",
  "95% centroid ellipse, major semi-axis (D)", "95% centroid ellipse, minor semi-axis (D)",
  "Hotelling T2 (centroid against zero)", "Hotelling F(2, n-2)", "Hotelling p")

# The cells of one column (NA where the report shows -) and its note (NA for none).
summary_column <- function(r) {
  x <- r$x
  y <- r$y
  h <- r$hundredths
  n <- length(x)
  shown <- h / 100
  cx <- mean(x)
  cy <- mean(y)
  magnitude <- sqrt(cx * cx + cy * cy)
  axis <- modulo180(atan2(cy, cx) * 180 / pi / 2)
  has_axis <- fixed(magnitude, 3) != fixed(0, 3)
  s <- if (n >= 2) cov(cbind(x, y)) else matrix(NA, 2, 2)
  zero <- h == 0
  wtr <- r$class_axis >= 60 & r$class_axis <= 120 & !zero
  atr <- (r$class_axis <= 30 | r$class_axis >= 150) & !zero
  cells <- c(
    "eyes" = as.character(n),
    "centroid (D)" = fixed(magnitude, 3),
    "centroid axis, plus cylinder (deg)" = if (has_axis) shown_axis(axis, 1) else NA,
    "centroid, minus cylinder" =
      if (has_axis) paste(fixed(-magnitude, 3), "x", shown_axis(modulo180(axis + 90), 1)) else NA,
    "SD of x (D)" = if (n >= 2) fixed(sqrt(s[1, 1]), 3) else NA,
    "SD of y (D)" = if (n >= 2) fixed(sqrt(s[2, 2]), 3) else NA,
    "SD of the centroid (D)" = if (n >= 2) fixed(sqrt(s[1, 1] + s[2, 2]), 3) else NA,
    "mean absolute magnitude (D)" = fixed(mean(shown), 3),
    "SD of the magnitude (D)" = if (n >= 2) fixed(sd(shown), 3) else NA,
    "median magnitude (D)" = fixed(median(h) / 100, 3),
    "minimum magnitude (D)" = fixed(min(shown), 2),
    "maximum magnitude (D)" = fixed(max(shown), 2))
  for (step in 1:8) {
    label <- paste0("magnitude at most ", fixed(0.25 * step, 2), " D (%)")
    cells[label] <- fixed(100 * sum(h <= 25 * step) / n, 1)
  }
  cells["without astigmatism (0.00 D)"] <- as.character(sum(zero))
  cells["with the rule (60 to 120)"] <- as.character(sum(wtr))
  cells["against the rule (0 to 30, 150 to 180)"] <- as.character(sum(atr))
  cells["oblique"] <- as.character(n - sum(zero | wtr | atr))

  note <- NA
  trace <- if (n >= 2) s[1, 1] + s[2, 2] else 0
  if (n < 3) {
    note <- paste0("they need at least 3 eyes, there ", if (n == 1) "is " else "are ", n, ".")
  } else if (!(det(s) > singularity * trace * trace)) {
    note <- if (all(zero)) {
      "all eyes are without astigmatism, so the spread is zero."
    } else {
      paste("the eyes lie on one point or one line of the plot (singular covariance:",
            "det S <= 1e-9 (trace S)^2).")
    }
  }
  if (!is.na(note)) {
    cells[ellipse_labels] <- NA
    return(list(cells = cells, note = note))
  }
  e <- eigen(s, symmetric = TRUE) # descending
  major <- e$values[1]
  minor <- max(e$values[2], 0)
  oriented <- major - minor > equal_spread * trace
  angle <- modulo180(atan2(e$vectors[2, 1], e$vectors[1, 1]) * 180 / pi)
  f95 <- qf(0.95, 2, n - 2)
  prediction <- 2 * (n - 1) * (n + 1) / (n * (n - 2)) * f95
  centroid <- 2 * (n - 1) / (n - 2) * f95 / n
  centre <- c(cx, cy)
  t2 <- n * sum(centre * solve(s, centre))
  f <- (n - 2) / (2 * (n - 1)) * t2
  p <- pf(f, 2, n - 2, lower.tail = FALSE)
  cells[ellipse_labels] <- c(
    fixed(sqrt(prediction * major), 3), fixed(sqrt(prediction * minor), 3),
    if (oriented) shown_axis(angle, 2) else NA, if (oriented) fixed(angle / 2, 2) else NA,
    fixed(f95, 3), fixed(sqrt(centroid * major), 3), fixed(sqrt(centroid * minor), 3),
    fixed(t2, 3), fixed(f, 3), if (p < 0.001) "< 0.001" else fixed(p, 3))
  list(cells = cells, note = NA)
}

args <- commandArgs(trailingOnly = TRUE)
header <- "--header" %in% args
files <- args[args != "--header"]
if (length(files) != 1) {
  stop("usage: Rscript r_summary.R [--header] FILE")
}
rows <- scan(files[1], what = list(0, 0, 0, 0), skip = if (header) 1 else 0, quiet = TRUE)
r0 <- reading(rows[[1]], rows[[2]])
r1 <- reading(rows[[3]], rows[[4]])
columns <- list(t0 = summary_column(r0), t1 = summary_column(r1),
                change = summary_column(change(r0, r1)))

labels <- names(columns$t0$cells)
label_width <- max(42, max(nchar(labels)) + 1)
cells <- lapply(columns, function(column) ifelse(is.na(column$cells), "-", column$cells))
widths <- mapply(function(name, cs) max(16, nchar(name) + 2, nchar(cs) + 2), names(cells), cells)
out <- paste0(strrep(" ", label_width), paste0(sprintf("%*s", widths, names(cells)), collapse = ""))
table <- sprintf("%-*s", label_width, labels)
for (name in names(cells)) {
  table <- paste0(table, sprintf("%*s", widths[[name]], cells[[name]]))
}
notes <- unlist(lapply(names(columns), function(name) {
  note <- columns[[name]]$note
  if (is.na(note)) NULL else paste0(name, ": no ellipses and no test: ", note)
}))
lines <- c(out, table)
if (length(notes) > 0) {
  lines <- c(lines, "", notes)
}
writeLines(lines)
