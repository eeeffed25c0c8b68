// The functions the engine ships in its own language, each checked another
// way than it computes: residuals, identities, published values, the
// recursion by hand. They reach the engine through its path at start-up.
#include <cmath>

#include "family_support.h"

namespace sollarix::family {
namespace {

class OwnFunctionTest : public ::testing::Test {
 protected:
  ComPtr<_Calclib> lib = Calclib::Create();
  Variant call(const std::string &member, const std::vector<std::string> &args) {
    return Call(lib.get(), member, args);
  }
  double plain(const std::string &member, const std::vector<std::string> &args) {
    lib->put_IsXL(VARIANT_TRUE);
    Variant v = call(member, args);
    lib->put_IsXL(VARIANT_FALSE);
    EXPECT_EQ(v.vt(), VT_R8) << member;
    return v.r8();
  }
};

TEST_F(OwnFunctionTest, TheyComeFromTheEnginesOwnFolderAheadOfOctaves) {
  // bessel is also a file of Octave's that only refuses; ours comes first.
  const std::string where = Evaluate("which ('bessel')").string_value();
  EXPECT_NE(where.find("/kernova-m/special/bessel.m"), std::string::npos) << where;
  EXPECT_NEAR(plain("bessel", {"1", "2.5"}), 0.4970941024642741, 1e-13);
}

TEST_F(OwnFunctionTest, SylvesterAndLyapunovSolutionsHaveNoResidual) {
  const Dense A = Literal(3, 3, {1, 2, 0, 3, 4, 1, 0, 1, 5}), B = Literal(3, 3, {5, 6, 1, 7, 8, 0, 1, 0, 9});
  const Dense C = Literal(3, 3, {1, 0, 2, 0, 1, 0, 3, 0, 1});
  const std::string a = "[1 2 0;3 4 1;0 1 5]", b = "[5 6 1;7 8 0;1 0 9]", c = "[1 0 2;0 1 0;3 0 1]";
  const Dense X = Read(call("axxbc", {a, b, c}));
  Dense residual = Product(A, X);
  const Dense XB = Product(X, B);
  for (std::size_t k = 0; k < residual.a.size(); ++k) residual.a[k] += XB.a[k] - C.a[k];
  EXPECT_LT(Distance(residual, Literal(3, 3, std::vector<double>(9, 0))), 1e-10);

  // lyap (S, C): S X + X S' + C = 0 for a stable S.
  const Dense S = Literal(2, 2, {-1, 0.5, 0, -2});
  const Dense Y = Read(call("lyap", {"[-1 0.5;0 -2]", "[2 1;1 3]"}));
  Dense r = Product(S, Y);
  const Dense YS = Product(Y, S, false, true);
  const Dense Q = Literal(2, 2, {2, 1, 1, 3});
  for (std::size_t k = 0; k < r.a.size(); ++k) r.a[k] += YS.a[k] + Q.a[k];
  EXPECT_LT(Distance(r, Literal(2, 2, {0, 0, 0, 0})), 1e-10);
}

TEST_F(OwnFunctionTest, RealBlockDiagonalFormKeepsTheEigenEquation) {
  // Eigenvalues 1 +- 2i and 3.
  const std::string a = "[1 2 0;-2 1 0;0 0 3]";
  Variant e = call("eig", {a});
  SafeArray list = SafeArray::List({e.array()->at({1}), e.array()->at({2})});
  Variant r = CallMethod(lib.get(), "cdf2rdf", list.elements());
  const Dense V = Output(r, 1), D = Output(r, 2);
  const Dense A = Literal(3, 3, {1, 2, 0, -2, 1, 0, 0, 0, 3});
  EXPECT_LT(Distance(Product(A, V), Product(V, D)), 1e-10);
  for (const auto &x : V.a) EXPECT_EQ(x.imag(), 0.0);
  for (const auto &x : D.a) EXPECT_EQ(x.imag(), 0.0);
  // Each pair a +- bi is the block [a b; -b a].
  for (int i = 0; i < 3; ++i)
    if (D(i, i).real() == 1.0 && i + 1 < 3 && D(i, i + 1).real() != 0.0) {
      EXPECT_DOUBLE_EQ(std::abs(D(i, i + 1).real()), 2.0);
      EXPECT_DOUBLE_EQ(D(i, i + 1).real(), -D(i + 1, i).real());
    }
}

TEST_F(OwnFunctionTest, QzvalGivesTheRootsOfDetAMinusLambdaB) {
  // det (A - l B) for A = [1 2;3 4], B = [5 6;7 9], by hand:
  // (1 - 5l)(4 - 9l) - (2 - 6l)(3 - 7l) = 3 l^2 + 3 l - 2.
  Variant qz = call("qz", {"[1 2;3 4]", "[5 6;7 9]"});
  SafeArray list = SafeArray::List({qz.array()->at({1}), qz.array()->at({2})});
  const Dense l = Read(CallMethod(lib.get(), "qzval", list.elements()));
  ASSERT_EQ(l.m * l.n, 2);
  for (const auto &x : l.a) EXPECT_NEAR(std::abs(3.0 * x * x + 3.0 * x - 2.0), 0.0, 1e-10);
  EXPECT_NEAR(std::abs(l.a[0] - l.a[1]), std::sqrt(9.0 + 24.0) / 3.0, 1e-10);
}

TEST_F(OwnFunctionTest, BesselaMeetsPublishedValuesAndClosedForms) {
  // Abramowitz and Stegun table 9.1; J_1/2 (x) = sqrt (2 / (pi x)) sin x.
  EXPECT_NEAR(plain("bessela", {"0", "1"}), 0.7651976865579666, 1e-14);
  EXPECT_NEAR(plain("bessela", {"1", "2"}), 0.5767248077568734, 1e-14);
  EXPECT_NEAR(plain("bessela", {"2", "3"}), 0.4860912605858911, 1e-14);
  EXPECT_NEAR(plain("bessela", {"-1", "1"}), -0.4400505857449335, 1e-14);
  EXPECT_NEAR(plain("bessela", {"0.5", "1.3"}), std::sqrt(2 / (M_PI * 1.3)) * std::sin(1.3), 1e-14);
  EXPECT_EQ(plain("bessela", {"0", "0"}), 1.0);
  // Far out, where the series cancels: the asymptotic form
  // sqrt (2 / (pi x)) (cos (x - pi/4) + sin (x - pi/4) / (8 x)), good to 1e-5.
  const double x = 30;
  EXPECT_NEAR(plain("bessela", {"0", "30"}),
              std::sqrt(2 / (M_PI * x)) * (std::cos(x - M_PI / 4) + std::sin(x - M_PI / 4) / (8 * x)), 2e-5);
  // A row of orders against a column of arguments gives a table.
  const Dense t = Read(call("bessela", {"[0 1]", "[1;2]"}));
  ASSERT_EQ(t.m, 2);
  ASSERT_EQ(t.n, 2);
  EXPECT_NEAR(t(1, 1).real(), 0.5767248077568734, 1e-14);
}

TEST_F(OwnFunctionTest, BitsOfTheLargestFlint) {
  EXPECT_EQ(plain("bitmax", {}), 9007199254740991.0);
  EXPECT_EQ(plain("bitreset", {"15", "2"}), 13.0);
  EXPECT_EQ(plain("bitreset", {"8", "4"}), 0.0);
  EXPECT_EQ(plain("bitreset", {"8", "1"}), 8.0);
}

TEST_F(OwnFunctionTest, CauchyMatrixTimesItsSumsIsOne) {
  const Dense C = Read(call("cauchy", {"[1 2 3]", "[0.5 4]"}));
  ASSERT_EQ(C.m, 3);
  ASSERT_EQ(C.n, 2);
  const double x[] = {1, 2, 3}, y[] = {0.5, 4};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(C(i, j).real() * (x[i] + y[j]), 1.0, 1e-15);
  // One scalar n stands for 1:n on both sides: the Hilbert-like 1/(i+j).
  const Dense H = Read(call("cauchy", {"2"}));
  EXPECT_DOUBLE_EQ(H(1, 0).real(), 1.0 / 3);
}

TEST_F(OwnFunctionTest, ColmmdIsAPermutation) {
  const Dense p = Read(call("colmmd", {"sparse([1 0 1 0;0 1 0 1;1 0 1 0;0 1 1 1])"}));
  std::vector<int> seen(4, 0);
  for (const auto &x : p.a) ++seen.at(static_cast<std::size_t>(x.real()) - 1);
  EXPECT_EQ(seen, std::vector<int>(4, 1));
}

TEST_F(OwnFunctionTest, ConstrainedLeastSquaresMeetTheirOptimum) {
  // The nearest point to (3, 3) with x1 + x2 <= 2 is (1, 1); with x1 = x2 as
  // an equality the fit to (1, 2, 3) through x1, x2 and x1 + x2 is 1.5.
  const Dense x = Read(call("conls", {"eye(2)", "[3;3]", "[1 1]", "2"}));
  EXPECT_NEAR(x.a[0].real(), 1.0, 1e-8);
  EXPECT_NEAR(x.a[1].real(), 1.0, 1e-8);
  const Dense y = Read(call("conls", {"[1 0;0 1;1 1]", "[1;2;3]", "[1 -1]", "0", "[]", "[]", "[]", "1"}));
  EXPECT_NEAR(y.a[0].real(), 1.5, 1e-8);
  EXPECT_NEAR(y.a[1].real(), 1.5, 1e-8);
  // Bounds alone: nonnegative x for (-1, 2).
  const Dense z = Read(call("conls", {"eye(2)", "[-1;2]", "[]", "[]", "[0;0]"}));
  EXPECT_NEAR(z.a[0].real(), 0.0, 1e-8);
  EXPECT_NEAR(z.a[1].real(), 2.0, 1e-8);
  // x1 + x2 <= 1 and x1 + x2 >= 3 together: a failure, not an answer.
  EXPECT_THROW(call("conls", {"eye(2)", "[1;1]", "[1 1;-1 -1]", "[1;-3]"}), AutomationError);
}

TEST_F(OwnFunctionTest, DftByDefinitionAgreesWithTheFastTransform) {
  const std::string x = "[1 -2 0.5 4 3 -1 2]";
  EXPECT_LT(Distance(Read(call("dft", {x})), Read(call("fft", {x}))), 1e-10);
  const std::string m = "[1 2;3 4;5 6]";
  EXPECT_LT(Distance(Read(call("dft", {m})), Read(call("fft", {m}))), 1e-10);
  EXPECT_LT(Distance(Read(call("dft", {x, "4"})), Read(call("fft", {x, "4"}))), 1e-10);
  // The transform of a unit impulse is all ones.
  const Dense one = Read(call("dft", {"[1 0 0 0 0]"}));
  for (const auto &v : one.a) EXPECT_NEAR(std::abs(v - std::complex<double>(1, 0)), 0.0, 1e-15);
}

TEST_F(OwnFunctionTest, FoptionsKeepsWhatIsGivenAndFillsTheDefaults) {
  const Dense o = Read(call("foptions", {"[1 0 1e-6]"}));
  ASSERT_EQ(o.n, 18);
  EXPECT_EQ(o.a[0].real(), 1.0);
  EXPECT_EQ(o.a[1].real(), 1e-4);
  EXPECT_EQ(o.a[2].real(), 1e-6);
  EXPECT_EQ(o.a[3].real(), 1e-6);
  EXPECT_EQ(o.a[15].real(), 1e-8);
  EXPECT_EQ(o.a[16].real(), 0.1);
}

TEST_F(OwnFunctionTest, LinearProgrammeReachesTheBestVertex) {
  // maximise x1 + x2 on x1 + 2 x2 <= 4, 3 x1 + x2 <= 6, x >= 0: the vertex
  // where both constraints hold with equality, (1.6, 1.2).
  const Dense x = Read(call("lp", {"[-1;-1]", "[1 2;3 1]", "[4;6]", "[0;0]"}));
  EXPECT_NEAR(x.a[0].real(), 1.6, 1e-9);
  EXPECT_NEAR(x.a[1].real(), 1.2, 1e-9);
  // x1 + x2 = 1 as an equality, minimising x1 - x2 with x >= 0: (0, 1).
  const Dense y = Read(call("lp", {"[1;-1]", "[1 1]", "1", "[0;0]", "[]", "[]", "1"}));
  EXPECT_NEAR(y.a[0].real(), 0.0, 1e-9);
  EXPECT_NEAR(y.a[1].real(), 1.0, 1e-9);
  // No feasible point is a failure, not an answer.
  EXPECT_THROW(call("lp", {"[1;1]", "[1 1;-1 -1]", "[1;-3]"}), AutomationError);
}

TEST_F(OwnFunctionTest, FrequencyResponseSolvesTheResolvent) {
  const Dense G = Read(call("ltifr", {"[-1 1;0 -2]", "[1;1]", "[0.5i 2]"}));
  ASSERT_EQ(G.m, 2);
  ASSERT_EQ(G.n, 2);
  const std::complex<double> s[] = {{0, 0.5}, {2, 0}};
  for (int k = 0; k < 2; ++k) {
    // (s I - A) g = b with A = [-1 1;0 -2], b = [1;1].
    const std::complex<double> g1 = G(0, k), g2 = G(1, k);
    EXPECT_NEAR(std::abs((s[k] + 1.0) * g1 - g2 - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs((s[k] + 2.0) * g2 - 1.0), 0.0, 1e-12);
  }
}

TEST_F(OwnFunctionTest, TimeResponseFollowsTheRecursion) {
  const Dense X = Read(call("ltitr", {"[0.5 0.1;0 0.9]", "[1;2]", "[1;0;-1;2]", "[1;1]"}));
  ASSERT_EQ(X.m, 4);
  ASSERT_EQ(X.n, 2);
  double x1 = 1, x2 = 1;
  const double u[] = {1, 0, -1, 2};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(X(k, 0).real(), x1, 1e-14);
    EXPECT_NEAR(X(k, 1).real(), x2, 1e-14);
    const double n1 = 0.5 * x1 + 0.1 * x2 + u[k], n2 = 0.9 * x2 + 2 * u[k];
    x1 = n1;
    x2 = n2;
  }
}

TEST_F(OwnFunctionTest, NonnegativeLeastSquares) {
  const Dense x = Read(call("nnls", {"[1 0;0 1;1 1]", "[-1;2;1]"}));
  // x1 is held at 0; x2 then fits (2, 1) at 1.5.
  EXPECT_NEAR(x.a[0].real(), 0.0, 1e-10);
  EXPECT_NEAR(x.a[1].real(), 1.5, 1e-10);
}

TEST_F(OwnFunctionTest, SpzerosIsSparseAndEmptyOfValues) {
  for (const auto &args : std::vector<std::vector<std::string>>{{"2", "3"}, {"[2 3]"}}) {
    Variant s = call("spzeros", args);
    lib->put_IsXL(VARIANT_TRUE);
    std::vector<Variant> one{s};
    EXPECT_TRUE(CallMethod(lib.get(), "issparse", one).boolVal() != 0);
    EXPECT_EQ(CallMethod(lib.get(), "nnz", one).r8(), 0.0);
    lib->put_IsXL(VARIANT_FALSE);
    const Dense d = Read(s);
    EXPECT_EQ(d.m, 2);
    EXPECT_EQ(d.n, 3);
  }
  EXPECT_EQ(Read(call("spzeros", {"4"})).n, 4);
}

TEST_F(OwnFunctionTest, AHugeSparseResultIsRefusedAsAPlainValue) {
  lib->put_IsXL(VARIANT_TRUE);
  try {
    call("spzeros", {"100000", "100000"});
    ADD_FAILURE() << "no error";
  } catch (const AutomationError &e) {
    EXPECT_EQ(e.number(), 7);
  }
}

TEST_F(OwnFunctionTest, IsXLGivesOutputOneOfTheNOutputCall) {
  // As octave-cli answers [f, e] = log2 (8): the mantissa 0.5, not the
  // logarithm 3; [n, d] = rat (0.75): the numerator 3, not the text.
  EXPECT_EQ(plain("log2", {"8"}), 0.5);
  EXPECT_EQ(plain("rat", {"0.75"}), 3.0);
  // [R, p] = chol ([1 2; 2 1]) hands back p = 2 instead of failing; R is 1.
  EXPECT_EQ(plain("chol", {"[1 2;2 1]"}), 1.0);
  lib->put_IsXL(VARIANT_TRUE);
  // [i, j, v] = find: the row numbers 2 and 1; [U, S, V] = svd: U.
  const Variant f = call("find", {"[0 3;4 0]"});
  ASSERT_EQ(f.vt(), VT_ARRAY | VT_R8);
  EXPECT_EQ(f.array()->at({1, 1}).r8(), 2.0);
  EXPECT_EQ(f.array()->at({2, 1}).r8(), 1.0);
  const Variant s = call("svd", {"[3 0;0 4]"});
  ASSERT_EQ(s.vt(), VT_ARRAY | VT_R8);
  EXPECT_EQ(s.array()->at({1, 1}).r8(), 0.0);
  EXPECT_EQ(s.array()->at({2, 1}).r8(), 1.0);
  // An output 1 without elements (1 x 0) has no plain value: error 9.
  try {
    call("find", {"[0 0]"});
    ADD_FAILURE() << "no error";
  } catch (const AutomationError &e) {
    EXPECT_EQ(e.number(), 9);
  }
  lib->put_IsXL(VARIANT_FALSE);
}

}  // namespace
}  // namespace sollarix::family
