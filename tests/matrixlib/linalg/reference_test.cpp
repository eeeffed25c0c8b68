// Decompositions reconstruct their input, special functions meet published
// values, and failing calls leave no matrix behind in the engine.
#include <dlfcn.h>

#include "family_support.h"

namespace sollarix::family {
namespace {

// Exercises matrix factorizations and special functions through the library's by-name calls. The
// factorization tests read each output into a Dense, multiply the factors back together and
// compare the product with a local copy of the input. They check identities instead of fixed
// factors, so sign or ordering choices that still satisfy them pass. This tolerance is absolute
// and bounds the largest elementwise difference; a shape mismatch gives an infinite distance and
// fails too.
constexpr double kTight = 1e-10;

// Each input exists twice, as text for the engine and as a Dense for the check, so both must
// change together. The leading minors of spd are 4, 19 and 70, all positive, which chol needs.
class ReferenceTest : public ::testing::Test {
 protected:
  ComPtr<_Calclib> lib = Calclib::Create();
  const std::string a = "[1 2 3;4 5 6;7 8 10]";
  const std::string spd = "[4 1 2;1 5 3;2 3 6]";
  const Dense A = Literal(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10});
  const Dense SPD = Literal(3, 3, {4, 1, 2, 1, 5, 3, 2, 3, 6});
};

TEST_F(ReferenceTest, LuGivesPATimesLU) {
  Variant r = Call(lib.get(), "lu", {a});
  const Dense L = Output(r, 1), U = Output(r, 2), P = Output(r, 3);
  EXPECT_LT(Distance(Product(P, A), Product(L, U)), kTight);
  // The moduli are summed so that opposite signs can't cancel; the sum is zero only when all three
  // entries are exactly zero.
  EXPECT_EQ(std::abs(U(2, 0)) + std::abs(U(1, 0)) + std::abs(U(2, 1)), 0.0);  // upper triangular
}

TEST_F(ReferenceTest, QrGivesAPAsQR) {
  Variant r = Call(lib.get(), "qr", {a});
  const Dense Q = Output(r, 1), R = Output(r, 2), P = Output(r, 3);
  EXPECT_LT(Distance(Product(A, P), Product(Q, R)), kTight);
  // Reconstruction alone would also accept a Q without orthonormal columns, so Q'Q is compared
  // with the identity.
  EXPECT_LT(Distance(Product(Q, Q, true), Literal(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1})), kTight);
}

TEST_F(ReferenceTest, SvdGivesUSVt) {
  Variant r = Call(lib.get(), "svd", {a});
  const Dense U = Output(r, 1), S = Output(r, 2), V = Output(r, 3);
  EXPECT_LT(Distance(Product(Product(U, S), V, false, true), A), kTight);
}

TEST_F(ReferenceTest, EigGivesAVAsVD) {
  for (const std::string &m : {a, spd}) {
    Variant r = Call(lib.get(), "eig", {m});
    const Dense V = Output(r, 1), D = Output(r, 2);
    const Dense X = m == a ? A : SPD;
    EXPECT_LT(Distance(Product(X, V), Product(V, D)), kTight) << m;
  }
}

TEST_F(ReferenceTest, SchurAndHessGiveUTUt) {
  for (const char *member : {"schur", "hess"}) {
    Variant r = Call(lib.get(), member, {a});
    const Dense U = Output(r, 1), T = Output(r, 2);
    EXPECT_LT(Distance(Product(Product(U, T), U, false, true), A), kTight) << member;
  }
}

TEST_F(ReferenceTest, CholGivesRtR) {
  Variant r = Call(lib.get(), "chol", {spd});
  const Dense R = Output(r, 1), p = Output(r, 2);
  EXPECT_LT(Distance(Product(R, R, true), SPD), kTight);
  // A zero p reports that the factorization ran to completion.
  EXPECT_EQ(p(0, 0), 0.0);
}

TEST_F(ReferenceTest, QzGivesQAZAndQBZ) {
  const std::string b = "[2 0 1;1 3 0;0 1 4]";
  const Dense B = Literal(3, 3, {2, 0, 1, 1, 3, 0, 0, 1, 4});
  Variant r = Call(lib.get(), "qz", {a, b});
  const Dense AA = Output(r, 1), BB = Output(r, 2), Q = Output(r, 3), Z = Output(r, 4);
  EXPECT_LT(Distance(Product(Product(Q, A), Z), AA), kTight);
  // Q multiplies from the left as returned, without an adjoint.
  EXPECT_LT(Distance(Product(Product(Q, B), Z), BB), kTight);
}

// Abramowitz and Stegun, tables 9.1, 6.1, 7.1 and 17.1.
struct Published {
  const char *member;
  std::vector<std::string> args;
  double value;
};

TEST_F(ReferenceTest, SpecialFunctionsMeetPublishedValues) {
  const Published table[] = {
      {"besselj", {"0", "1"}, 0.7651976865579666},  {"besselj", {"1", "1"}, 0.4400505857449335},
      {"besselj", {"0", "2"}, 0.2238907791412357},  {"besselj", {"1", "2.5"}, 0.4970941024642741},
      {"gamma", {"0.5"}, 1.7724538509055160},       {"gamma", {"1.5"}, 0.8862269254527580},
      {"gamma", {"5"}, 24.0},                        {"erf", {"0.5"}, 0.5204998778130465},
      {"erf", {"1"}, 0.8427007929497149},           {"erf", {"2"}, 0.9953222650189527},
      {"ellipke", {"0.5"}, 1.8540746773013719},     {"ellipke", {"0"}, 1.5707963267948966},
  };
  // With IsXL on, a call yields a plain number, so ellipke gives just its first output here.
  lib->put_IsXL(VARIANT_TRUE);
  for (const Published &p : table) {
    Variant v = Call(lib.get(), p.member, p.args);
    ASSERT_EQ(v.vt(), VT_R8) << p.member;
    EXPECT_NEAR(v.r8(), p.value, 1e-13) << p.member << "(" << p.args.back() << ")";
  }
  // ellipke's second output, E(1/2).
  lib->put_IsXL(VARIANT_FALSE);
  // Output indexes an array of results, so IsXL must be off before this call.
  EXPECT_NEAR(Output(Call(lib.get(), "ellipke", {"0.5"}), 2)(0, 0).real(), 1.3506438810476755, 1e-13);
}

TEST_F(ReferenceTest, TenThousandFailingCallsLeaveNoMatrixBehind) {
  using Count = std::int32_t (*)();
  auto live = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "knLiveMatrices"));
  ASSERT_NE(live, nullptr);
  // A matrix the client holds, beside values converted for each call.
  Variant plainRow = Argument(lib.get(), "[1 2]");
  ComPtr<_Matrix> held;
  ASSERT_EQ(lib->ToMatrix(&plainRow, held.put()), S_OK);
  Variant row = Variant::Dispatch(held.get());
  // Counted after held exists, so that matrix is in the baseline and must stay alive until the
  // final comparison.
  const std::int32_t before = live();
  std::vector<Variant> mismatched{plainRow, Variant::R8(3), Variant::Str("x")};
  int failures = 0;
  for (int k = 0; k < 10000; ++k) {
    // k = 0 runs mtimes with IsXL on and k = 2 with it off; odd k runs qz with it off.
    lib->put_IsXL(k % 4 == 0 ? VARIANT_TRUE : VARIANT_FALSE);
    const char *member = k % 2 ? "qz" : "mtimes";
    try {
      // Two 1 x 2 rows can't be multiplied, since the inner sizes are 2 and 1.
      std::vector<Variant> args = k % 2 ? mismatched : std::vector<Variant>{row, row};
      CallMethod(lib.get(), member, args);
    } catch (const AutomationError &e) {
      // Only error 999 counts, so a call that succeeds or fails with another number leaves the
      // total short of 10000.
      failures += e.number() == 999;
    }
  }
  EXPECT_EQ(failures, 10000);
  EXPECT_EQ(live(), before);
}

}  // namespace
}  // namespace sollarix::family

