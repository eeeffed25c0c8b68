// The family tests' view of the real engine: values made from Octave
// expressions by the engine itself, results read back through the Matrix
// interface, and Octave's own answers from an interpreter of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <octave/oct.h>
#include <octave/interpreter.h>

#include "calclib.h"
#include "matrix.h"
#include "platform/automation/convert.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/errors.h"

namespace sollarix::family {

using namespace tw::automation;
using Member = HRESULT (_Calclib::*)(SafeArray *, Variant *);

// What a call gave: its HRESULT, the error text, and the result.
struct Answer {
  HRESULT hr = S_OK;
  std::string error;
  Variant value;
};

inline Answer CallMember(_Calclib *lib, Member member, std::vector<Variant> args) {
  SafeArray list = SafeArray::List(std::move(args));
  Answer a;
  a.hr = (lib->*member)(&list, &a.value);
  if (Failed(a.hr)) {
    auto info = TakeErrorInfo();
    a.error = info ? info->description : std::string();
  }
  return a;
}

// Octave's own answers come from an interpreter of the test's own: the
// engine runs in its worker process.
inline octave::interpreter &Interpreter() {
  static octave::interpreter *in = [] {
    auto *i = new octave::interpreter();
    i->interactive(false);
    i->inhibit_startup_message(true);
    i->read_site_files(false);
    i->read_init_files(false);
    i->initialize_history(false);
    i->initialize();
    if (!i->initialized()) return static_cast<octave::interpreter *>(nullptr);
    // The engine's own functions come first there too.
    octave_value_list folders = i->feval("genpath", ovl(KERNOVA_FUNCTIONS), 1);
    i->feval("addpath", ovl(folders(0), "-begin"), 0);
    return i;
  }();
  if (!in) throw std::runtime_error("the reference interpreter did not start");
  return *in;
}

inline octave_value Evaluate(const std::string &expression) {
  int status = 0;
  return Interpreter().eval_string(expression, true, status);
}

// A member called by name with IsXL False, whatever the object's setting.
inline Variant MemberValue(_Calclib *lib, const std::string &member, std::vector<Variant> args) {
  VARIANT_BOOL isXL = 0;
  lib->get_IsXL(&isXL);
  lib->put_IsXL(VARIANT_FALSE);
  Variant v;
  try {
    v = CallMethod(lib, member, args);
  } catch (...) {
    lib->put_IsXL(isXL);
    throw;
  }
  lib->put_IsXL(isXL);
  return v;
}

// The engine's copy of an Octave value: real matrices and texts go in as
// automation values through ToMatrix, and the library's own members build
// the other kinds from such parts.
inline Variant Made(_Calclib *lib, const octave_value &v) {
  if (v.is_string() && v.rows() == 1) return Variant::Str(v.string_value());
  if (v.issparse()) return MemberValue(lib, "sparse", {Made(lib, v.full_value())});
  const dim_vector d = v.dims();
  if (d.ndims() > 2) {
    std::vector<Variant> args{Made(lib, v.reshape(dim_vector(1, d.numel())))};
    for (int k = 0; k < d.ndims(); ++k) args.push_back(Variant::R8(static_cast<double>(d(k))));
    return MemberValue(lib, "reshape", args);
  }
  if (v.iscomplex())
    return MemberValue(lib, "mcomplex", {Made(lib, octave_value(::real(v.complex_matrix_value()))),
                                         Made(lib, octave_value(::imag(v.complex_matrix_value())))});
  if (v.islogical()) return MemberValue(lib, "mlogical", {Made(lib, octave_value(v.matrix_value()))});
  if (d.numel() == 0)
    return MemberValue(lib, "zeros", {Variant::R8(static_cast<double>(d(0))), Variant::R8(static_cast<double>(d(1)))});
  if (!v.isreal() || !v.isnumeric()) {
    ADD_FAILURE() << "no way to make a " << v.class_name();
    return Variant();
  }
  const ::Matrix m = v.matrix_value();
  if (m.numel() == 1) return Variant::R8(m(0));
  SafeArray a(VT_R8, {SafeArrayBound{static_cast<std::uint32_t>(m.rows()), 1},
                      SafeArrayBound{static_cast<std::uint32_t>(m.cols()), 1}});
  for (octave_idx_type i = 0; i < m.rows(); ++i)
    for (octave_idx_type j = 0; j < m.cols(); ++j)
      a.put({static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1)}, Variant::R8(m(i, j)));
  return Variant::Array(std::move(a));
}

// The arguments of "name(a, b, ...)", split at the commas outside brackets
// and quotes.
inline std::vector<std::string> SplitArguments(const std::string &inside) {
  std::vector<std::string> parts;
  int depth = 0;
  bool quoted = false;
  std::string part;
  for (char c : inside) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == '(' || c == '[' || c == '{')) ++depth;
    if (!quoted && (c == ')' || c == ']' || c == '}')) --depth;
    if (!quoted && depth == 0 && c == ',') {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += c;
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

inline std::string OctaveExpression(const std::string &argument) {
  return !argument.empty() && argument.front() == '@' ? argument.substr(1) : argument;
}

// An argument given as an Octave expression. "@member(a, b)" is the result of
// that library member (a struct of optimset, the pieces of spline); any other
// expression is evaluated and made in the engine.
inline Variant Argument(_Calclib *lib, const std::string &expression) {
  if (!expression.empty() && expression.front() == '@') {
    const auto open = expression.find('(');
    std::vector<Variant> args;
    for (const auto &a : SplitArguments(expression.substr(open + 1, expression.size() - open - 2)))
      args.push_back(Argument(lib, a));
    return MemberValue(lib, expression.substr(1, open - 1), args);
  }
  return Made(lib, Evaluate(expression));
}

inline _Matrix *MatrixOf(const Variant &v) {
  Variant x = v.value();
  if (x.vt() != VT_DISPATCH || !x.dispatch()) return nullptr;
  return dynamic_cast<Matrix *>(x.dispatch());
}

inline bool Close(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Checks a result Matrix against an Octave value: shape, text flag and every
// element (values that are no numbers, a struct or a cell, by shape only).
inline void ExpectMatrixIs(_Matrix *m, const octave_value &expected, const std::string &what) {
  ASSERT_NE(m, nullptr) << what;
  const dim_vector d = expected.dims();
  std::int32_t dims = 0;
  m->get_Dims(&dims);
  ASSERT_EQ(dims, d.ndims()) << what;
  for (int k = 0; k < d.ndims(); ++k) {
    std::int32_t dim = k + 1, extent = -1;
    m->get_Dimension(&dim, &extent);
    ASSERT_EQ(extent, d(k)) << what << " dimension " << k + 1;
  }
  VARIANT_BOOL str = 0;
  m->get_Str(&str);
  EXPECT_EQ(str != 0, expected.is_string()) << what;
  if (!expected.isnumeric() && !expected.islogical() && !expected.is_string()) return;
  const ComplexNDArray values = expected.complex_array_value(true);
  for (octave_idx_type n = 0; n < values.numel(); ++n) {
    double re = 0, im = 0;
    m->get_r1(static_cast<std::int32_t>(n + 1), &re);
    m->get_i1(static_cast<std::int32_t>(n + 1), &im);
    EXPECT_TRUE(Close(re, values(n).real())) << what << " element " << n + 1 << ": " << re << " vs "
                                             << values(n).real();
    EXPECT_TRUE(Close(im, values(n).imag())) << what << " element " << n + 1 << " (imaginary)";
  }
}

// Checks the plain value of an IsXL call against the one-output answer.
inline void ExpectPlainIs(const Variant &plain, const octave_value &expected, const std::string &what) {
  const dim_vector d = expected.dims();
  if (expected.is_string()) {
    ASSERT_EQ(plain.vt(), VT_BSTR) << what;
    const charMatrix rows = expected.char_matrix_value();
    std::string text;
    for (octave_idx_type i = 0; i < rows.rows(); ++i) {
      if (i) text += "\r\n";
      for (octave_idx_type j = 0; j < rows.cols(); ++j) text += rows(i, j);
    }
    EXPECT_EQ(ToUtf8(plain.bstr()), text) << what;
    return;
  }
  if (expected.numel() == 1 && !expected.iscomplex()) {
    const bool number = expected.isnumeric() || expected.islogical();
    if (expected.islogical()) {
      ASSERT_EQ(plain.vt(), VT_BOOL) << what;
      EXPECT_EQ(plain.boolVal() != 0, expected.bool_value()) << what;
    } else {
      ASSERT_EQ(plain.vt(), VT_R8) << what;
      if (number) EXPECT_TRUE(Close(plain.r8(), expected.double_value())) << what;
    }
    return;
  }
  if (d(0) == 0 || d.numel() == 0) {
    EXPECT_EQ(plain.vt(), VT_EMPTY) << what;
    return;
  }
  ASSERT_EQ(plain.vt(), VT_ARRAY | VT_R8) << what;
  if (d.ndims() != 2 || !(expected.isnumeric() || expected.islogical())) return;
  const SafeArray &a = *plain.array();
  const bool complex = expected.iscomplex();
  ASSERT_EQ(a.ubound(1), d(0)) << what;
  ASSERT_EQ(a.ubound(2), complex ? 2 * d(1) : d(1)) << what;
  const ComplexMatrix values = expected.complex_matrix_value(true);
  for (octave_idx_type i = 0; i < d(0); ++i)
    for (octave_idx_type j = 0; j < d(1); ++j) {
      const auto r = static_cast<std::int32_t>(i + 1), c = static_cast<std::int32_t>(j + 1);
      EXPECT_TRUE(Close(a.at({r, c}).r8(), values(i, j).real())) << what;
      if (complex) EXPECT_TRUE(Close(a.at({r, c + static_cast<std::int32_t>(d(1))}).r8(), values(i, j).imag())) << what;
    }
}

}  // namespace sollarix::family

namespace sollarix::family {

// A result read back element by element through the Matrix interface.
struct Dense {
  int m = 0, n = 0;
  std::vector<std::complex<double>> a;  // column by column
  std::complex<double> operator()(int i, int j) const { return a[static_cast<std::size_t>(j * m + i)]; }
};

inline Dense Read(const Variant &v) {
  _Matrix *x = MatrixOf(v);
  Dense d;
  if (!x) {
    ADD_FAILURE() << "no matrix";
    return d;
  }
  x->get_rows(&d.m);
  x->get_cols(&d.n);
  for (int k = 1; k <= d.m * d.n; ++k) {
    double re = 0, im = 0;
    x->get_r1(k, &re);
    x->get_i1(k, &im);
    d.a.emplace_back(re, im);
  }
  return d;
}

// Element k (1-based) of a several-output result.
inline Dense Output(const Variant &v, int k) { return Read(v.array()->at({k})); }

inline Dense Product(const Dense &x, const Dense &y, bool adjointX = false, bool adjointY = false) {
  const int m = adjointX ? x.n : x.m, inner = adjointX ? x.m : x.n, n = adjointY ? y.m : y.n;
  Dense p{m, n, std::vector<std::complex<double>>(static_cast<std::size_t>(m * n))};
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      std::complex<double> s = 0;
      for (int k = 0; k < inner; ++k)
        s += (adjointX ? std::conj(x(k, i)) : x(i, k)) * (adjointY ? std::conj(y(j, k)) : y(k, j));
      p.a[static_cast<std::size_t>(j * m + i)] = s;
    }
  return p;
}

inline double Distance(const Dense &x, const Dense &y) {
  if (x.m != y.m || x.n != y.n) return INFINITY;
  double worst = 0;
  for (std::size_t k = 0; k < x.a.size(); ++k) worst = std::max(worst, std::abs(x.a[k] - y.a[k]));
  return worst;
}

inline Dense Literal(int m, int n, std::vector<double> rowByRow) {
  Dense d{m, n, std::vector<std::complex<double>>(static_cast<std::size_t>(m * n))};
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) d.a[static_cast<std::size_t>(j * m + i)] = rowByRow[static_cast<std::size_t>(i * n + j)];
  return d;
}

// Calls a member by name with arguments given as Octave expressions.
inline Variant Call(_Calclib *lib, const std::string &member, const std::vector<std::string> &expressions) {
  std::vector<Variant> args;
  for (const auto &e : expressions) args.push_back(Argument(lib, e));
  return CallMethod(lib, member, args);
}

}  // namespace sollarix::family
