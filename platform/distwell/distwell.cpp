#include "distwell.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include <boost/math/policies/policy.hpp>

// Boost reports a series that fails to converge, or a result it cannot
// determine, through these handlers: the answer is then NaN, never a best
// guess and never an exception.
namespace boost::math::policies {
template <class T> T user_evaluation_error(const char *, const char *, const T &) {
  return std::numeric_limits<T>::quiet_NaN();
}
template <class T> T user_indeterminate_result_error(const char *, const char *, const T &) {
  return std::numeric_limits<T>::quiet_NaN();
}
} // namespace boost::math::policies

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>

namespace {

namespace bp = boost::math::policies;
// Domain and pole errors give NaN, overflow and underflow their limits
// (mapped to NaN at the boundary below when not finite), and nothing throws.
using QuietPolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                               bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                               bp::denorm_error<bp::ignore_error>, bp::evaluation_error<bp::user_error>,
                               bp::rounding_error<bp::ignore_error>,
                               bp::indeterminate_result_error<bp::user_error>>;

// The quick distribution function: no promotion to long double.
using QuickPolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                               bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                               bp::denorm_error<bp::ignore_error>, bp::evaluation_error<bp::user_error>,
                               bp::rounding_error<bp::ignore_error>,
                               bp::indeterminate_result_error<bp::user_error>, bp::promote_double<false>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs one evaluation; a result that is not finite, or an exception that
// still escapes, gives NaN.
template <class F> double Guarded(F f) noexcept {
  try {
    const double value = f();
    return std::isfinite(value) ? value : kNaN;
  } catch (...) {
    return kNaN;
  }
}

bool IsProbability(double p) { return p > 0.0 && p < 1.0; }
bool NoncentralArgumentsUsable(double t, double df, double ncp) {
  return !std::isnan(t) && df > 0.0 && !std::isinf(df) && std::isfinite(ncp);
}

// P(T <= t) for T = (Z + ncp) / sqrt(X / df), Z standard normal and X
// chi-squared, integrated over Z: for t > 0 it is Phi(-ncp) plus the
// integral over z > -ncp of phi(z) P(X >= df ((z + ncp) / t)^2); for t < 0
// the integral over z < -ncp of phi(z) P(X <= df ((z + ncp) / t)^2). Boost's
// series needs about ncp^2 / 2 terms and gives up for a large noncentrality
// (a very large trial); this form stays on a finite range of z.
double NoncentralTByIntegral(double t, double df, double ncp) {
  const boost::math::normal_distribution<double, QuietPolicy> z;
  if (t == 0.0) return boost::math::cdf(z, -ncp);
  constexpr double kZMax = 40.0; // phi(40) is below the smallest double
  const bool upper = t > 0.0;
  auto integrand = [&](double x) {
    const double s = (x + ncp) / t;
    const double half = df * s * s / 2.0;
    const double chi = upper ? boost::math::gamma_q(df / 2.0, half, QuietPolicy())
                             : boost::math::gamma_p(df / 2.0, half, QuietPolicy());
    return boost::math::pdf(z, x) * chi;
  };
  const double lo = upper ? std::max(-ncp, -kZMax) : -kZMax;
  const double hi = upper ? kZMax : std::min(-ncp, kZMax);
  const double integral =
      lo < hi ? boost::math::quadrature::gauss_kronrod<double, 61>::integrate(integrand, lo, hi, 15, 1e-13) : 0.0;
  return upper ? boost::math::cdf(z, -ncp) + integral : integral;
}

} // namespace

void VBDNORDF(const double &x, double &result) noexcept {
  const double xv = x;
  result = Guarded([xv] {
    if (std::isnan(xv)) return kNaN;
    return boost::math::cdf(boost::math::normal_distribution<double, QuietPolicy>(), xv);
  });
}

void VBDNORIN(const double &p, double &result) noexcept {
  const double pv = p;
  result = Guarded([pv] {
    if (!IsProbability(pv)) return kNaN;
    return boost::math::quantile(boost::math::normal_distribution<double, QuietPolicy>(), pv);
  });
}

namespace {

template <class Policy> double StudentTQuantile(double p, double df) noexcept {
  return Guarded([p, df] {
    if (!IsProbability(p) || !(df > 0.0) || std::isinf(df)) return kNaN;
    return boost::math::quantile(boost::math::students_t_distribution<double, Policy>(df), p);
  });
}

// The searches ask for the critical value of the same alpha at the same
// degrees of freedom over and over, and the quantile costs as much as a
// power: the last answers are kept, per thread, by their arguments' bits.
struct KeptQuantile {
  std::uint64_t p = 0, df = 0;
  double result = kNaN;
  bool kept = false;
};
constexpr std::size_t kKeptQuantiles = 256;

} // namespace

void VBDTIN(const double &p, const double &df, double &result) noexcept {
  thread_local std::array<KeptQuantile, kKeptQuantiles> kept;
  const std::uint64_t pBits = std::bit_cast<std::uint64_t>(p), dfBits = std::bit_cast<std::uint64_t>(df);
  const std::uint64_t mixed = (dfBits ^ (dfBits >> 29) ^ (pBits * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  KeptQuantile &k = kept[(mixed >> 56) % kKeptQuantiles];
  if (!k.kept || k.p != pBits || k.df != dfBits) k = {pBits, dfBits, StudentTQuantile<QuietPolicy>(p, df), true};
  result = k.result;
}

void VBDTINQuick(const double &p, const double &df, double &result) noexcept {
  result = StudentTQuantile<QuickPolicy>(p, df);
}

void VBDTNDF(const double &t, const double &df, const double &ncp, double &result) noexcept {
  const double tv = t, dv = df, nv = ncp;
  result = Guarded([tv, dv, nv] {
    if (!NoncentralArgumentsUsable(tv, dv, nv)) return kNaN;
    // The series signals its limits by NaN or, for the largest noncentralities,
    // by a rounding error thrown despite the policy.
    double series = kNaN;
    try {
      series = boost::math::cdf(boost::math::non_central_t_distribution<double, QuietPolicy>(dv, nv), tv);
    } catch (const std::exception &) {
    }
    return std::isfinite(series) ? series : NoncentralTByIntegral(tv, dv, nv);
  });
}

void VBDTNDFQuick(const double &t, const double &df, const double &ncp, double &result) noexcept {
  const double tv = t, dv = df, nv = ncp;
  result = Guarded([tv, dv, nv] {
    if (!NoncentralArgumentsUsable(tv, dv, nv)) return kNaN;
    try {
      return boost::math::cdf(boost::math::non_central_t_distribution<double, QuickPolicy>(dv, nv), tv);
    } catch (const std::exception &) {
      return kNaN;
    }
  });
}
