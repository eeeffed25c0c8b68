#include "distwell.h"

#include <cmath>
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

namespace {

namespace bp = boost::math::policies;
// Domain and pole errors give NaN, overflow and underflow their limits
// (mapped to NaN at the boundary below when not finite), and nothing throws.
using QuietPolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                               bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                               bp::denorm_error<bp::ignore_error>, bp::evaluation_error<bp::user_error>,
                               bp::rounding_error<bp::ignore_error>,
                               bp::indeterminate_result_error<bp::user_error>>;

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

void VBDTIN(const double &p, const double &df, double &result) noexcept {
  const double pv = p, dv = df;
  result = Guarded([pv, dv] {
    if (!IsProbability(pv) || !(dv > 0.0) || std::isinf(dv)) return kNaN;
    return boost::math::quantile(boost::math::students_t_distribution<double, QuietPolicy>(dv), pv);
  });
}

void VBDTNDF(const double &t, const double &df, const double &ncp, double &result) noexcept {
  const double tv = t, dv = df, nv = ncp;
  result = Guarded([tv, dv, nv] {
    if (std::isnan(tv) || !(dv > 0.0) || std::isinf(dv) || !std::isfinite(nv)) return kNaN;
    return boost::math::cdf(boost::math::non_central_t_distribution<double, QuietPolicy>(dv, nv), tv);
  });
}
