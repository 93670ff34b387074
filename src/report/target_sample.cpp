#include "report/target_sample.h"

#include <algorithm>
#include <cmath>

#include "report/distributions.h"
#include "report/number_text.h"

namespace torivect::report {
namespace {

constexpr auto kOffset = static_cast<std::int64_t>(kSeriesTallied);

// Calls visit(hundredths, count) for every shown value counted, in ascending order.
template <typename Visit> void forEachShown(const ShownSeries& series, Visit visit) {
  std::vector<std::int64_t> outside = series.outside;
  std::sort(outside.begin(), outside.end());
  std::size_t o = 0;
  for (; o < outside.size() && outside[o] < -kOffset; ++o) {
    visit(outside[o], std::int64_t{1});
  }
  for (std::size_t i = 0; i < series.tally.size(); ++i) {
    if (series.tally[i] != 0) {
      visit(static_cast<std::int64_t>(i) - kOffset, static_cast<std::int64_t>(series.tally[i]));
    }
  }
  for (; o < outside.size(); ++o) {
    visit(outside[o], std::int64_t{1});
  }
}

// The k-th smallest shown value (0-based), in hundredths.
std::int64_t shownRank(const ShownSeries& series, std::int64_t k) {
  std::int64_t seen = 0;
  std::int64_t found = 0;
  bool done = false;
  forEachShown(series, [&](std::int64_t value, std::int64_t count) {
    if (!done && seen + count > k) {
      found = value;
      done = true;
    }
    seen += count;
  });
  return found;
}

double percent(std::int64_t part, std::int64_t all) {
  return all == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(all);
}

std::size_t angleBin(std::int64_t shown) {
  if (shown < -4500) {
    return 0;
  }
  if (shown >= 4500) {
    return kAngleBins - 1;
  }
  return 1 + static_cast<std::size_t>((shown + 4500) / 500);
}

} // namespace

void addShown(ShownSeries& series, std::int64_t hundredths) {
  series.n += 1;
  if (hundredths >= -kOffset && hundredths < kOffset) {
    series.tally[static_cast<std::size_t>(hundredths + kOffset)] += 1;
  } else {
    series.outside.push_back(hundredths);
  }
}

SeriesFigures seriesFigures(const ShownSeries& series) {
  SeriesFigures f;
  f.n = series.n;
  if (series.n == 0) {
    return f;
  }
  const auto n = static_cast<double>(series.n);
  double sum = 0.0;
  forEachShown(series, [&sum](std::int64_t value, std::int64_t count) {
    sum += static_cast<double>(count) * static_cast<double>(value);
  });
  f.mean = sum / n / 100.0;
  if (series.n >= 2) {
    double squares = 0.0;
    forEachShown(series, [&squares, &f](std::int64_t value, std::int64_t count) {
      const double d = static_cast<double>(value) / 100.0 - f.mean;
      squares += static_cast<double>(count) * d * d;
    });
    f.hasSpread = true;
    f.sd = std::sqrt(squares / (n - 1.0));
  }
  const std::int64_t middle = series.n / 2;
  const std::int64_t upper = shownRank(series, middle);
  f.median = series.n % 2 == 1 ? static_cast<double>(upper) / 100.0
                               : static_cast<double>(shownRank(series, middle - 1) + upper) / 200.0;
  return f;
}

const VectorSample& siaSample(const TargetSample& sample) {
  return sample.hasOwnSia || sample.change == nullptr ? sample.ownSia : *sample.change;
}

void addTargetEye(TargetSample& sample, const EyeOrigin& origin, ReadingState target,
                  const TargetEye& eye) {
  const bool in = target == ReadingState::Present && eye.there;
  if (!in && !sample.hasOwnSia) {
    if (sample.change != nullptr) {
      sample.ownSia = *sample.change;
    }
    sample.hasOwnSia = true;
  }
  switch (target) {
  case ReadingState::Missing:
    addToList(sample.missing, origin);
    return;
  case ReadingState::Bad:
    addToList(sample.bad, origin);
    return;
  case ReadingState::Present:
    break;
  }
  if (!eye.there) {
    addToList(sample.notFinite, origin);
    return;
  }
  sample.eyes += 1;
  addEye(sample.tia, eye.tia);
  if (sample.hasOwnSia || sample.change == nullptr) {
    addEye(sample.ownSia, eye.sia);
  }
  addEye(sample.dv, eye.dv);
  addShown(sample.me, fixedScaled(eye.me, 2));
  const double tia = eye.tia.magnitude;
  const double sia = eye.sia.magnitude;
  addPoint(sample.magnitudes, tia, sia);
  const auto n = static_cast<double>(sample.eyes);
  const double dt = tia - sample.meanTia;
  const double ds = sia - sample.meanSia;
  sample.meanTia += dt / n;
  sample.meanSia += ds / n;
  sample.comomentTiaTia += dt * (tia - sample.meanTia);
  sample.comomentSiaSia += ds * (sia - sample.meanSia);
  sample.comomentTiaSia += dt * (sia - sample.meanSia);
  sample.largestMagnitude = std::max({sample.largestMagnitude, tia, sia});
  for (std::size_t k = 0; k < kDvLimitsHundredths.size(); ++k) {
    if (eye.dv.shownHundredths <= static_cast<double>(kDvLimitsHundredths[k])) {
      sample.dvWithin[k] += 1;
    }
  }
  if (!hasRatios(eye)) {
    sample.withoutRatios += 1;
    sample.withoutAngle += 1;
    return;
  }
  addShown(sample.ci, fixedScaled(eye.ci, 2));
  addShown(sample.ios, fixedScaled(eye.ios, 2));
  addShown(sample.fi, fixedScaled(eye.fi, 2));
  if (!hasAngleOfError(eye)) {
    sample.withoutAngle += 1;
    return;
  }
  const std::int64_t ae = shownAngleOfError(eye.ae);
  const std::int64_t absAe = ae < 0 ? -ae : ae;
  addShown(sample.absAe, absAe);
  sample.angleBins[angleBin(ae)] += 1;
  sample.angleWithin5 += absAe <= 500 ? 1 : 0;
  sample.angleWithin15 += absAe <= 1500 ? 1 : 0;
}

TargetStatistics summariseTargets(const TargetSample& sample) {
  TargetStatistics s;
  s.eyes = sample.eyes;
  s.tia = summarise(sample.tia);
  s.sia = summarise(siaSample(sample));
  s.dv = summarise(sample.dv);
  s.me = seriesFigures(sample.me);
  s.absAe = seriesFigures(sample.absAe);
  s.ci = seriesFigures(sample.ci);
  s.ios = seriesFigures(sample.ios);
  s.fi = seriesFigures(sample.fi);
  s.withoutRatios = sample.withoutRatios;
  s.withoutAngle = sample.withoutAngle;
  s.angleBins = sample.angleBins;
  s.angleEyes = sample.absAe.n;
  s.angleWithin5Percent = percent(sample.angleWithin5, s.angleEyes);
  s.angleWithin15Percent = percent(sample.angleWithin15, s.angleEyes);
  for (std::size_t k = 0; k < s.dvWithinPercent.size(); ++k) {
    s.dvWithinPercent[k] = percent(sample.dvWithin[k], sample.eyes);
  }

  // ln CI over the CIs shown above 0.00 (a CI is never negative).
  double sum = 0.0;
  std::int64_t n = 0;
  forEachShown(sample.ci, [&](std::int64_t value, std::int64_t count) {
    if (value <= 0) {
      s.ciZero += count;
      return;
    }
    n += count;
    sum += static_cast<double>(count) * logarithm(static_cast<double>(value) / 100.0);
  });
  s.geometricN = n;
  if (n == 0) {
    return s;
  }
  const auto k = static_cast<double>(n);
  const double meanLog = sum / k;
  s.geometricMean = exponential(meanLog);
  if (n < 2) {
    return s;
  }
  double squares = 0.0;
  forEachShown(sample.ci, [&](std::int64_t value, std::int64_t count) {
    if (value > 0) {
      const double d = logarithm(static_cast<double>(value) / 100.0) - meanLog;
      squares += static_cast<double>(count) * d * d;
    }
  });
  const double halfWidth = tQuantile975(k - 1.0) * std::sqrt(squares / (k - 1.0) / k);
  s.hasGeometricInterval = true;
  s.geometricLow = exponential(meanLog - halfWidth);
  s.geometricHigh = exponential(meanLog + halfWidth);
  return s;
}

} // namespace torivect::report
