/*
 * Folds the figures of one eye at a time into running sums, counts and lists, then turns these
 * into means, spreads, medians, shares and an interval. An eye passes a chain of gates in
 * addTargetEye: without a usable target it ends in a list, without ratios it stops before CI, and
 * without an angle it stops before the bins, so the series can differ in n. The SIA sample is
 * shared with the caller until the first eye is left out, which makes the order of calls matter.
 */
#include "report/target_sample.h"

#include <algorithm>
#include <cmath>

#include "report/distributions.h"
#include "report/number_text.h"

namespace torivect::report {
namespace {

double percent(std::int64_t part, std::int64_t all) {
  return all == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(all);
}

// The argument is in hundredths of a degree. The early returns keep shown + 4500 within 0 to 8999,
// so the division rounds down and the index stays within 1 to 18: -4500 gives 1, 0 gives 10 and
// 4499 gives 18.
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

void addSeriesValue(ShownSeries& series, std::int64_t hundredths) {
  series.n += 1;
  const double value = static_cast<double>(hundredths) / 100.0;
  const double d = value - series.mean;
  series.mean += d / static_cast<double>(series.n);
  // One factor is the deviation from the old mean, the other from the new one; their product keeps
  // moment equal to the sum of squared deviations. The values 1.00 and 2.00 end with mean 1.5 and
  // moment 0.5.
  series.moment += d * (value - series.mean);
  addShown(series.counts, static_cast<double>(hundredths));
}

SeriesFigures seriesFigures(const ShownSeries& series) {
  SeriesFigures f;
  f.n = series.n;
  if (series.n == 0) {
    return f;
  }
  f.mean = series.mean;
  if (series.n >= 2) {
    f.hasSpread = true;
    f.sd = std::sqrt(series.moment / static_cast<double>(series.n - 1));
  }
  f.median = shownMedian(series.counts);
  return f;
}

const VectorSample& siaSample(const TargetSample& sample) {
  return sample.hasOwnSia || sample.change == nullptr ? sample.ownSia : *sample.change;
}

void addTargetEye(TargetSample& sample, const EyeOrigin& origin, ReadingState target,
                  const TargetEye& eye) {
  const bool in = target == ReadingState::Present && eye.there;
  // The copy has to be made before this eye's change reaches the shared sample, or an eye outside
  // the analysis would count in SIA. Without a shared sample, ownSia has been filled from the
  // start and is kept as it is.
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
  addSeriesValue(sample.me, fixedScaled(eye.me, 2));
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
    // The limits are inclusive and the counts nested: a |DV| shown as 0.40 adds to the counts for
    // 0.50 and 1.00 but not to that for 0.25.
    if (eye.dv.shownHundredths <= static_cast<double>(kDvLimitsHundredths[k])) {
      sample.dvWithin[k] += 1;
    }
  }
  // An eye without ratios has no angle either, so both counters go up; ME and DV already include
  // it.
  if (!hasRatios(eye)) {
    sample.withoutRatios += 1;
    sample.withoutAngle += 1;
    return;
  }
  const std::int64_t ci = fixedScaled(eye.ci, 2);
  addSeriesValue(sample.ci, ci);
  if (ci <= 0) {
    sample.ciZero += 1;
  } else {
    sample.logCiN += 1;
    const double logCi = logarithm(static_cast<double>(ci) / 100.0);
    const double d = logCi - sample.logCiMean;
    sample.logCiMean += d / static_cast<double>(sample.logCiN);
    sample.logCiMoment += d * (logCi - sample.logCiMean);
  }
  addSeriesValue(sample.ios, fixedScaled(eye.ios, 2));
  addSeriesValue(sample.fi, fixedScaled(eye.fi, 2));
  if (!hasAngleOfError(eye)) {
    sample.withoutAngle += 1;
    return;
  }
  const std::int64_t ae = shownAngleOfError(eye.ae);
  const std::int64_t absAe = ae < 0 ? -ae : ae;
  addSeriesValue(sample.absAe, absAe);
  // The bins take the signed angle, the shares its size: 5.00 counts as within 5 degrees yet falls
  // in bin 11, [5, 10).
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

  s.ciZero = sample.ciZero;
  s.geometricN = sample.logCiN;
  if (sample.logCiN == 0) {
    return s;
  }
  const auto k = static_cast<double>(sample.logCiN);
  s.geometricMean = exponential(sample.logCiMean);
  if (sample.logCiN < 2) {
    return s;
  }
  // The moment over k - 1 is the variance of ln CI, and over k again the squared standard error.
  // The half width is symmetric on the ln scale only; after exp the limits lie at equal ratios
  // from the geometric mean.
  const double halfWidth = tQuantile975(k - 1.0) * std::sqrt(sample.logCiMoment / (k - 1.0) / k);
  s.hasGeometricInterval = true;
  s.geometricLow = exponential(sample.logCiMean - halfWidth);
  s.geometricHigh = exponential(sample.logCiMean + halfWidth);
  return s;
}

} // namespace torivect::report
