// Every member of the elementary, special, operator, predicate, linear
// algebra, construction, data analysis and transform families on the real
// engine: its entry point, its number of outputs, its result against
// Octave's own answer (or, for the engine's own functions, a reference
// value computed another way) and its IsXL form.
#include <map>
#include <set>

#include "family_support.h"
#include "members.h"

namespace sollarix::family {
namespace {

// The engine's function table: which Octave function computes a member and
// which of its outputs becomes output 1.
struct EngineRow {
  // Empty when the engine has no function for the member; the tests treat that as not available.
  std::string octave;
  // How many outputs to ask Octave for; 0 means as many as the member itself returns.
  int nargout;
  // Counted from 1. A positive value keeps just that output of the Octave call, and 0 keeps them
  // all.
  int take;
};

// Built once on first use by expanding each KN_FUNCTION line of the .def file into one map entry,
// with the slot and the outputs dropped. The tests therefore read the same table text as the
// engine and need no copy. Callers use at(), which throws for a member without a line.
const std::map<std::string, EngineRow> &EngineRows() {
  static const std::map<std::string, EngineRow> rows = {
#define KN_FUNCTION(slot, name, outputs, octave, nargout, take) {#name, {octave, nargout, take}},
#include "kernova_functions.def"
  };
  return rows;
}

// One test case: a member, its arguments and, if needed, an independent expected value. The member
// name also becomes the test name, so a second row for the same member is not possible.
struct Row {
  const char *member;
  // Kept as text because each expression is evaluated twice, once into a Variant for the library
  // and once into an Octave value for the reference call.
  std::vector<const char *> args;  // Octave expressions
  // Output 1 computed without the member's own function; empty: compare
  // every output with Octave's own answer.
  const char *reference = "";
};

// GoogleTest prints the parameter with this, so a failure shows the member name and not the bytes
// of the struct.
std::ostream &operator<<(std::ostream &out, const Row &r) { return out << r.member; }

// References are short enough to check by hand. For ltitr with 0.5, 1 and three ones, the state
// runs 0, 0.5 * 0 + 1 = 1, 0.5 * 1 + 1 = 1.5. For lp, the limits x + 2y = 4 and 3x + y = 6 meet at
// x = 1.6, y = 1.2. For bitreset, 15 is 1111 in binary, and clearing bit 2 leaves 1101 = 13. For
// lyap and axxbc, the matrix equation is written out as a linear system with kron and solved
// directly.
const Row kRows[] = {
    // Trigonometric, hyperbolic, exponential and logarithmic functions.
    {"acos", {"[0.5 -0.2]"}}, {"acosh", {"[1.5 2]"}}, {"acot", {"[0.5 2]"}}, {"acoth", {"[2 3]"}},
    {"acsc", {"[2 -3]"}}, {"acsch", {"[0.5 2]"}}, {"asec", {"[2 3]"}}, {"asech", {"[0.5 0.2]"}},
    {"asin", {"[0.5 -0.2]"}}, {"asinh", {"[0.5 2]"}}, {"atan", {"[0.5 2]"}}, {"atan2", {"[1 -1]", "[2 2]"}},
    {"atanh", {"[0.5 -0.2]"}}, {"cos", {"[0 1]"}}, {"cosh", {"[0 1]"}}, {"cot", {"[0.5 1]"}}, {"coth", {"[0.5 1]"}},
    {"csc", {"[0.5 1]"}}, {"csch", {"[0.5 1]"}}, {"exp", {"[0 1]"}}, {"log", {"[1 2.5]"}}, {"log10", {"[10 1000]"}},
    {"log2", {"[8 10]"}}, {"mcos", {"[0 1;2 3]"}}, {"mexp", {"[0 1]"}}, {"mlog", {"[1 2]"}}, {"msin", {"[0 1]"}},
    {"msqrt", {"[4 2]"}}, {"mtan", {"[0 1]"}}, {"nextpow2", {"[5 1000]"}}, {"pow2", {"[1 2 3]"}},
    {"sec", {"[0 1]"}}, {"sech", {"[0 1]"}}, {"sin", {"[0 1]"}}, {"sinc", {"[0 0.5 1]"}}, {"sinh", {"[0 1]"}},
    {"tan", {"[0 1]"}}, {"tanh", {"[0 1]"}},
    // Special functions and number theory.
    {"airy", {"0", "1.5"}}, {"bessel", {"1", "2.5"}, "besselj(1, 2.5)"},
    {"bessela", {"0", "[1 2]"}, "[0.765197686557967 0.223890779141236]"}, {"besselh", {"0", "1"}},
    {"besseli", {"1", "2"}}, {"besselj", {"0", "[1 2]"}}, {"besselk", {"1", "2"}}, {"bessely", {"0", "1"}},
    {"beta", {"2", "3"}}, {"betainc", {"0.5", "2", "3"}}, {"betaln", {"2", "3"}}, {"ellipj", {"0.3", "0.5"}},
    {"ellipke", {"[0.2 0.5]"}}, {"erf", {"[0.5 1]"}}, {"erfc", {"[0.5 1]"}}, {"erfcx", {"[0.5 1]"}},
    {"erfinv", {"[0.5 -0.3]"}}, {"expint", {"[1 2]"}}, {"factor", {"60"}}, {"gamma", {"[0.5 5]"}},
    {"gammainc", {"1", "2"}}, {"gammaln", {"[10 20]"}}, {"gcd", {"12", "18"}}, {"isprime", {"[2 4 7]"}},
    {"lcm", {"4", "6"}}, {"nchoosek", {"5", "2"}}, {"perms", {"[1 2 3]"}}, {"primes", {"20"}}, {"rat", {"0.75"}},
    // Elementwise operators.
    {"all", {"[1 1 0]"}}, {"angle", {"[1 -1]"}}, {"bitget", {"13", "[1 2 3]"}},
    {"bitmax", {}, "9007199254740991"}, {"bitreset", {"15", "2"}, "13"}, {"bitset", {"8", "1"}},
    {"bitshift", {"1", "3"}}, {"bitxor", {"12", "10"}}, {"ceil", {"[1.2 -1.2]"}}, {"conj", {"[1 2]"}},
    {"eq", {"[1 2]", "[1 3]"}}, {"floor", {"[1.2 -1.2]"}}, {"ge", {"[1 2]", "[1 3]"}}, {"gt", {"[1 2]", "[1 3]"}},
    {"imag", {"[1 2]"}}, {"ldivide", {"[2 4]", "[4 8]"}}, {"le", {"[1 2]", "[1 3]"}}, {"lt", {"[1 2]", "[1 3]"}},
    {"mabs", {"[-1 2]"}}, {"mand", {"[1 0 1]", "[1 1 0]"}}, {"many", {"[0 0 1]"}}, {"mbitand", {"12", "10"}},
    {"mbitor", {"12", "10"}}, {"mcomplex", {"1", "2"}}, {"mfix", {"[-1.5 1.5]"}}, {"minus", {"[3 4]", "[1 1]"}},
    {"mlogical", {"[0 2]"}}, {"mmod", {"[5 -5]", "3"}}, {"mnot", {"[0 1]"}}, {"mor", {"[1 0 0]", "[0 0 1]"}},
    {"mrem", {"[5 -5]", "3"}}, {"muint8", {"[1.4 300 -2]"}}, {"mxor", {"[1 0 1]", "[1 1 0]"}},
    {"ne", {"[1 2]", "[1 3]"}}, {"plus", {"[3 4]", "[1 1]"}}, {"power", {"[2 3]", "2"}},
    {"rdivide", {"[2 4]", "[4 8]"}}, {"real", {"[1 2]"}}, {"round", {"[1.5 -2.5]"}}, {"sign", {"[-2 0 3]"}},
    {"times", {"[2 3]", "[4 5]"}}, {"uminus", {"[1 -2]"}}, {"uplus", {"[1 -2]"}},
    // Predicates.
    {"finite", {"[1 Inf NaN]"}}, {"is_scalar", {"5"}}, {"is_square", {"eye(3)"}}, {"is_struct", {"@optimset('TolX', 1)"}},
    {"is_vector", {"[1 2 3]"}}, {"iscell", {"[1 2]"}}, {"iscomplex", {"1+2i"}}, {"isempty", {"zeros(0, 3)"}},
    {"isequal", {"[1 2]", "[1 2]"}}, {"isfinite", {"[1 Inf NaN]"}}, {"isinf", {"[1 Inf NaN]"}},
    {"islogical", {"true"}}, {"isnan", {"[1 Inf NaN]"}}, {"isnumeric", {"5"}}, {"isreal", {"3"}},
    {"issparse", {"speye(2)"}},
    // Linear algebra and decompositions.
    {"axxbc", {"[1 2;3 4]", "[5 6;7 8]", "eye(2)"},
     "reshape((kron(eye(2), [1 2;3 4]) + kron([5 6;7 8].', eye(2))) \\ [1;0;0;1], 2, 2)"},
    {"balance", {"[1 100;0.01 1]"}},
    {"cdf2rdf", {"[1 1;1i -1i] / sqrt(2)", "diag([1i -1i])"}, "eye(2) / sqrt(2)"},
    {"chol", {"[4 2;2 3]"}}, {"cond", {"[1 2;3 4]"}}, {"condeig", {"[1 2;3 4]"}},
    {"cross", {"[1 0 0]", "[0 1 0]"}}, {"ctranspose", {"[1 2;3 4]"}}, {"det", {"[1 2;3 4]"}},
    {"dot", {"[1 2 3]", "[4 5 6]"}}, {"eig", {"[2 1;1 2]"}}, {"eig_D", {"[2 1;1 2]"}}, {"eig_W", {"[2 1;1 2]"}},
    {"expm", {"[0 1;0 0]"}}, {"givens", {"1", "1"}}, {"hess", {"[1 2 3;4 5 6;7 8 10]"}},
    {"inv", {"[1 2;3 4]"}}, {"kron", {"[1 2]", "[1;1]"}}, {"logm", {"[1 1;0 1]"}}, {"lu", {"[1 2;3 4]"}},
    {"lu_L", {"[1 2;3 4]"}}, {"lu_U", {"[1 2;3 4]"}},
    {"lyap", {"[-1 0.5;0 -2]", "eye(2)"},
     "reshape(-(kron(eye(2), [-1 0.5;0 -2]) + kron([-1 0.5;0 -2], eye(2))) \\ [1;0;0;1], 2, 2)"},
    {"mldivide", {"[2 0;0 4]", "[2;4]"}}, {"mpower", {"[1 1;0 1]", "3"}}, {"mrdivide", {"[2 4]", "[2 0;0 4]"}},
    {"mtimes", {"[1 2;3 4]", "[1;1]"}}, {"norm", {"[3 4]"}}, {"orth", {"[1 1;1 1]"}}, {"pinv", {"[1 2;2 4]"}},
    {"planerot", {"[3;4]"}}, {"qr", {"[1 2;3 4]"}}, {"qz", {"[1 2;3 4]", "[5 6;7 9]"}},
    {"qzval", {"[2 1;0 3]", "[1 0;0 2]"}, "[2;1.5]"}, {"rank", {"[1 2;2 4]"}}, {"rcond", {"[1 2;3 4]"}},
    {"rref", {"[1 2;3 4]"}}, {"schur", {"[1 2;3 4]"}}, {"schur_T", {"[1 2;3 4]"}}, {"schur_U", {"[1 2;3 4]"}},
    {"sqrtm", {"[4 0;0 9]"}}, {"subspace", {"[1;0]", "[1;1]"}}, {"svd", {"[1 2;3 4]"}}, {"svd_S", {"[1 2;3 4]"}},
    {"svd_U", {"[1 2;3 4]"}}, {"svd_W", {"[1 2;3 4]"}}, {"trace", {"[1 2;3 4]"}}, {"transpose", {"[1 2;3 4]"}},
    // Matrix construction, shape and indexing.
    {"cat", {"2", "[1 2]", "3"}}, {"cauchy", {"[1 2]", "[3 4]"}, "[1/4 1/5;1/5 1/6]"}, {"colon", {"1", "3"}},
    {"columns", {"ones(2, 3)"}}, {"compan", {"[1 2 3]"}}, {"diag", {"[1 2]"}}, {"eye", {"2"}},
    {"find", {"[0 3;4 0]"}}, {"flipdim", {"[1 2;3 4]", "2"}}, {"fliplr", {"[1 2;3 4]"}}, {"flipud", {"[1 2;3 4]"}},
    {"gallery", {"'minij'", "3"}}, {"hadamard", {"4"}}, {"hankel", {"[1 2 3]"}}, {"hilb", {"3"}},
    {"horzcat", {"[1 2]", "3"}}, {"ind2sub", {"[2 3]", "[4 5]"}}, {"invhilb", {"3"}},
    {"ipermute", {"ones(2, 3)", "[2 1]"}}, {"length", {"ones(2, 3)"}}, {"linspace", {"0", "1", "5"}},
    {"logspace", {"0", "2", "3"}}, {"magic", {"4"}}, {"meshgrid", {"[1 2]", "[3 4 5]"}}, {"ndims", {"ones(2, 3)"}},
    {"ones", {"2", "3"}}, {"pascalM", {"4"}}, {"peaks", {"3"}}, {"permute", {"ones(2, 3)", "[2 1]"}},
    {"randM", {"2", "3"}}, {"randn", {"2"}}, {"randperm", {"5"}}, {"repmat", {"[1 2]", "2", "2"}},
    {"reshape", {"1:6", "2", "3"}}, {"rosser", {}}, {"rot90", {"[1 2;3 4]"}}, {"rows", {"ones(2, 3)"}},
    {"size", {"ones(2, 3)"}}, {"squeeze", {"ones(1, 1, 3)"}}, {"sub2ind", {"[2 3]", "2", "3"}},
    {"toeplitz", {"[1 2 3]"}}, {"tril", {"magic(3)"}}, {"triu", {"magic(3)"}}, {"vander", {"[1 2 3]"}},
    {"vertcat", {"[1 2]", "[3 4]"}}, {"wilkinson", {"3"}}, {"zeros", {"2"}},
    // Data analysis, polynomials and interpolation.
    {"conv", {"[1 2]", "[1 3]"}}, {"corrcoef", {"[1 2 3 4]'", "[2 4 5 9]'"}}, {"cov", {"[1 2 3 4]"}},
    {"cplxpair", {"[1+2i 3 1-2i]"}}, {"cumprod", {"[1 2 3]"}}, {"cumsum", {"[1 2 3]"}},
    {"deconv", {"[1 5 6]", "[1 2]"}}, {"del2", {"magic(4)"}}, {"delaunay", {"[0 1 0 1]", "[0 0 1 1]"}},
    {"diff", {"[1 4 9]"}}, {"gradient", {"reshape(1:27, 3, 3, 3) .^ 2"}}, {"hist", {"[1 2 2 3 3 3]"}},
    {"interp1", {"[1 2 3]", "[10 20 30]", "2.5"}}, {"interp2", {"[1 2;3 4]", "1.5", "1.5"}},
    {"interp3", {"reshape(1:8, 2, 2, 2)", "1.5", "1.5", "1.5"}}, {"mean", {"[1 2;3 4]"}},
    {"median", {"[1 5 2]"}}, {"mmax", {"[1 5 3]"}}, {"mmin", {"[1 5 3]"}}, {"poly", {"[1 2]"}},
    {"polyder", {"[1 2]", "[1 3]"}}, {"polyfit", {"[1 2 3]", "[2 4 6]", "1"}}, {"polyval", {"[1 2 3]", "2"}},
    {"polyvalm", {"[1 2 3]", "[1 1;0 1]"}}, {"ppval", {"@spline([0 1 2], [0 1 4])", "1.5"}},
    {"prod", {"[1 2 3]"}}, {"roots", {"[1 -3 2]"}}, {"sort", {"[3 1 2]"}}, {"sortrows", {"[3 1;1 2]"}},
    {"spline", {"[0 1 2]", "[0 1 4]", "1.5"}}, {"stdM", {"[1 2 3 4]"}}, {"sum", {"[1 2;3 4]"}},
    {"trapz", {"[1 2 3]"}},
    // Transforms, filters, sets, sparse matrices and optimisation.
    {"colmmd", {"sparse([1 0 1;0 1 0;1 0 1])"}, "colamd(sparse([1 0 1;0 1 0;1 0 1]))"},
    {"colperm", {"sparse([1 0 1;0 1 0;1 0 1])"}}, {"conls", {"eye(2)", "[3;3]", "[1 1]", "2"}, "[1;1]"},
    {"conv2", {"[1 2;3 4]", "[1 1]"}}, {"dft", {"[1 2 3 4]"}, "[10, -2+2i, -2, -2-2i]"}, {"fft", {"[1 2 3 4]"}},
    {"fft2", {"[1 2;3 4]"}}, {"fftshift", {"[1 2 3 4]"}}, {"filter", {"1", "[1 -0.5]", "[1 1 1]"}},
    {"filter2", {"[1 1]", "[1 2;3 4]"}}, {"foptions", {}, "[0 1e-4 1e-4 1e-6 zeros(1, 11) 1e-8 0.1 0]"},
    {"full", {"speye(2)"}}, {"ifft", {"[10, -2+2i, -2, -2-2i]"}}, {"ifft2", {"[10 -2;-4 0]"}},
    {"ifftshift", {"[1 2 3 4]"}}, {"intersect", {"[1 2 3]", "[2 3 4]"}}, {"ismember", {"[1 5]", "[1 2 3]"}},
    {"lp", {"[-1;-1]", "[1 2;3 1]", "[4;6]", "[0;0]"}, "[1.6;1.2]"}, {"lsqnonneg", {"eye(2)", "[-1;2]"}},
    {"ltifr", {"[-1 0;0 -2]", "[1;1]", "[0 1i]"}, "[1, 1/(1i+1); 0.5, 1/(1i+2)]"},
    {"ltitr", {"0.5", "1", "[1;1;1]"}, "[0;1;1.5]"}, {"munion", {"[1 2]", "[2 3]"}},
    {"nnls", {"eye(2)", "[-1;2]"}, "[0;2]"}, {"nnz", {"[1 0 2]"}}, {"nonzeros", {"[1 0 2]"}},
    {"nzmax", {"sparse([1 0 2])"}}, {"optimget", {"@optimset('TolX', 1e-3)", "'TolX'"}},
    {"optimset", {"'TolX'", "1e-3"}}, {"qp", {"[0;0]", "eye(2)", "[-1;-1]"}}, {"setdiff", {"[1 2 3]", "2"}},
    {"setxor", {"[1 2]", "[2 3]"}}, {"spalloc", {"2", "2", "3"}}, {"sparse", {"[1 0;0 2]"}},
    {"spconvert", {"[1 1 5;2 2 6]"}}, {"speye", {"2"}}, {"spones", {"sparse([0 3;4 0])"}},
    {"sprand", {"3", "3", "0.5"}}, {"sprandn", {"3", "3", "0.5"}}, {"spzeros", {"2", "3"}, "sparse(2, 3)"},
    {"unique", {"[3 1 3 2]"}}, {"unwrap", {"[0 2*pi+0.1]"}},
};

// Members that truly cannot be computed here.
const std::set<std::string> kNotAvailable = {"flops"};

// Gives -1 for an unknown name and also for a list member whose role is not Function. The caller
// asks for at least 1, so both cases fail there, as does a function without outputs.
int OutputsOf(const std::string &member) {
  for (const auto &e : kListMembers)
    if (e.role == MemberRole::Function && member == e.name) return e.outputs;
  return -1;
}

// Random members draw from the same state on both sides: the engine (in its
// worker) and the reference interpreter.
void Reseed(_Calclib *lib) {
  // Goes through the library's own members, because the engine keeps its random state apart from
  // the reference interpreter. Uniform and normal numbers have separate states, so both have to be
  // set.
  for (const char *member : {"randM", "randn"})
    MemberValue(lib, member, {Variant::Str("state"), Variant::R8(7)});
  // The same seed on the reference side. Each draw moves the state on, so this has to be repeated
  // before every call whose result is compared.
  Interpreter().feval("rand", ovl("state", 7.0), 0);
  Interpreter().feval("randn", ovl("state", 7.0), 0);
}

// Takes a row along two paths: CallByName sends it through the library by member name, and
// OctaveAnswer runs the matching Octave function in the reference interpreter. Both prepare the
// arguments first and reseed right before the call, so that random members can be compared value
// by value.
class FamilyRowTest : public ::testing::TestWithParam<Row> {
 protected:
  ComPtr<_Calclib> lib = Calclib::Create();

  std::vector<Variant> Arguments(const Row &r) {
    std::vector<Variant> a;
    // Converts in the order of the row, as the position decides which parameter a value becomes.
    for (const char *e : r.args) a.push_back(Argument(lib.get(), e));
    return a;
  }
  Variant CallByName(const Row &r) {
    // The arguments come before Reseed on purpose: evaluating an expression may itself use the
    // engine, and a draw made there would move the state away from that of the reference side.
    std::vector<Variant> a = Arguments(r);
    Reseed(lib.get());
    return CallMethod(lib.get(), r.member, a);
  }
  // Octave's own outputs for the member's row of the engine's table.
  octave_value_list OctaveAnswer(const Row &r, int nout) {
    const EngineRow &e = EngineRows().at(r.member);
    octave_value_list args;
    for (const char *x : r.args) args.append(Evaluate(OctaveExpression(x)));
    // Same order as in CallByName: arguments first, then the seed, then the call.
    Reseed(lib.get());
    // Octave functions may return something else depending on how many outputs are requested, so
    // the count from the engine's table wins over the member's own.
    const int nargout = e.nargout > 0 ? e.nargout : nout;
    octave_value_list out = Interpreter().feval(e.octave, args, nargout);
    // With nargout 3 and take 2, Octave computes three values and out(1), the second of them, goes
    // back as the only one. The caller then sees it as output 1.
    if (e.take > 0) return octave_value_list(out(e.take - 1));
    return out;
  }
};

TEST_P(FamilyRowTest, AnswersWithItsResult) {
  const Row &r = GetParam();
  const int n = OutputsOf(r.member);
  // Fatal, because the number of outputs decides below which shape of result to expect.
  ASSERT_GE(n, 1) << "a function member of the library";
  const EngineRow &engineRow = EngineRows().at(r.member);
  ASSERT_FALSE(engineRow.octave.empty()) << "not available in this engine";

  Variant result;
  ASSERT_NO_THROW(result = CallByName(r));
  // Holds plain pointers and takes no references of its own, so result has to stay alive until the
  // last comparison.
  std::vector<_Matrix *> outputs;
  // A single output comes back as the matrix object itself, while several come back as an array of
  // objects. With n = 3 the array has to run from 1 to 3, not from 0, and at() takes those same
  // indices.
  if (n == 1) {
    ASSERT_EQ(result.vt(), VT_DISPATCH);
    outputs.push_back(MatrixOf(result));
  } else {
    ASSERT_EQ(result.vt(), VT_ARRAY | VT_DISPATCH);
    const SafeArray &a = *result.array();
    ASSERT_EQ(a.lbound(1), 1);
    ASSERT_EQ(a.ubound(1), n);
    for (int k = 1; k <= n; ++k) outputs.push_back(MatrixOf(a.at({k})));
  }

  // With IsXL the plain value of output 1 of the same N-output call.
  lib->put_IsXL(VARIANT_TRUE);
  Variant plain;
  // CallByName evaluates the arguments and reseeds again, so a random member draws the same
  // numbers as in the first call and both results can be held against one expected value.
  ASSERT_NO_THROW(plain = CallByName(r));

  // True for a non-empty reference. Such a row checks output 1 and the plain value only, and
  // returns before Octave's own function is asked, since that may not be an independent answer.
  if (*r.reference) {
    const octave_value expected = Evaluate(r.reference);
    ExpectMatrixIs(outputs[0], expected, std::string(r.member) + " output 1");
    ExpectPlainIs(plain, expected, std::string(r.member) + " with IsXL");
    return;
  }
  // Reseeds once more, so the expected values of random members start from the same state as the
  // two calls above.
  const octave_value_list expected = OctaveAnswer(r, n);
  for (int k = 0; k < n; ++k) {
    // Octave may return fewer values than requested; a missing output is expected to be an empty
    // matrix. The leading :: picks Octave's Matrix class and not the library's class of the same
    // name.
    octave_value v = k < expected.length() ? expected(k) : octave_value(::Matrix());
    // An output can also be present in the list but never assigned, which counts as empty in the
    // same way.
    if (!v.is_defined()) v = ::Matrix();
    ExpectMatrixIs(outputs[static_cast<std::size_t>(k)], v, std::string(r.member) + " output " + std::to_string(k + 1));
  }
  ExpectPlainIs(plain, expected.length() > 0 ? expected(0) : octave_value(::Matrix()), std::string(r.member) + " with IsXL");
}

// Names each case after its member, so that one member can be run with a filter. GoogleTest
// requires these names to be unique and made of letters, digits and underscores, which the member
// names are.
INSTANTIATE_TEST_SUITE_P(Families, FamilyRowTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.member); });

const char *const kFamilies[] = {
#include "family_members.inc"
};

TEST(FamilyRows, CoverEveryMemberOfTheFamiliesOnce) {
  std::set<std::string> tested;
  // Catches a member listed twice in kRows, which the set alone would hide.
  for (const Row &r : kRows) EXPECT_TRUE(tested.insert(r.member).second) << r.member << " twice";
  std::set<std::string> family(std::begin(kFamilies), std::end(kFamilies));
  // Counts distinct names, so a name repeated in the included list does not raise it.
  EXPECT_EQ(family.size(), 296u);
  for (const std::string &m : family) {
    // A member that cannot be computed must have no row at all; every other one needs exactly one.
    if (kNotAvailable.count(m)) {
      EXPECT_EQ(tested.count(m), 0u) << m;
      continue;
    }
    EXPECT_EQ(tested.count(m), 1u) << m << " has no row";
  }
  // The loop proves that no family member is left out; this sum proves the reverse, that no row
  // names a member outside the families. With one unavailable member, 296 names leave 295 rows.
  EXPECT_EQ(tested.size() + kNotAvailable.size(), family.size());
}

TEST(FamilyRows, OnlyFlopsIsNotAvailableAndSaysSo) {
  for (const char *name : kFamilies)
    EXPECT_EQ(EngineRows().at(name).octave.empty(), kNotAvailable.count(name) == 1) << name;
  ComPtr<_Calclib> lib = Calclib::Create();
  // Calls through the vtable member and not by name, and expects the reason as an error text that
  // starts with the member's name.
  Answer a = CallMember(lib.get(), &_Calclib::flops, {});
  EXPECT_EQ(a.error, "flops: not available in this engine");
}

}  // namespace
}  // namespace sollarix::family
