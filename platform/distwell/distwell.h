// Normal, Student t and noncentral t routines. Every argument is a double
// passed by reference and the result lands in the last one. The routines
// never throw: where no answer exists (bad arguments, a value out of range,
// a series that does not converge) the result is NaN, which callers treat
// as "cannot compute".
#pragma once

#if defined(__GNUC__)
#define DISTWELL_API __attribute__((visibility("default")))
#else
#define DISTWELL_API
#endif

// Standard normal distribution function: result = P(Z <= x).
DISTWELL_API void VBDNORDF(const double &x, double &result) noexcept;
// Standard normal quantile: result = z with P(Z <= z) = p, 0 < p < 1.
DISTWELL_API void VBDNORIN(const double &p, double &result) noexcept;
// Student t quantile: result = t with P(T <= t) = p at df > 0 degrees of freedom.
DISTWELL_API void VBDTIN(const double &p, const double &df, double &result) noexcept;
// The same quantile carried in double precision throughout: several times
// quicker, within a few units in the last place of VBDTIN.
DISTWELL_API void VBDTINQuick(const double &p, const double &df, double &result) noexcept;
// Noncentral t distribution function: result = P(T <= t) at df > 0 degrees
// of freedom and noncentrality ncp.
DISTWELL_API void VBDTNDF(const double &t, const double &df, const double &ncp, double &result) noexcept;
// The same distribution function carried in double precision throughout:
// several times quicker, within about 1e-13 of VBDTNDF where both answer,
// and NaN where its series gives up (VBDTNDF then still answers). For those
// who only need to know on which side of a value the answer lies.
DISTWELL_API void VBDTNDFQuick(const double &t, const double &df, const double &ncp, double &result) noexcept;
