// ReSize as a client reaches it through IDispatch: a size the engine will
// not make, the conversions built on it, and threads calling one Matrix at
// once.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../../support/inchild.h"
#include "client_support.h"

namespace sollarix::test {
namespace {

// The limit for work run apart, so that a hang ends as a failed test and does not stop the whole
// run.
constexpr unsigned kBoundSeconds = 60;
// Automation errors sit in the low 16 bits above 0x800A0000. The cast is needed because the
// literal does not fit a signed 32-bit number.
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x800A0007);  // error 7

// Both objects are made through their class ids and held as plain IDispatch, so calls go by member
// name, as a late-bound client makes them.
class ReSizeTest : public CoreTest {
 protected:
  double Element(std::int32_t i) { return ToDouble(Call(matrix.get(), "r1", DISPATCH_PROPERTYGET, {I4(i)}).result); }
  std::int32_t Count(const char *member) { return ToLong(Call(matrix.get(), member, DISPATCH_PROPERTYGET, {}).result); }

  ComPtr<IDispatch> matrix = NewObject(CLSID_Matrix);
  ComPtr<IDispatch> lib = NewObject(CLSID_Calclib);
};

TEST_F(ReSizeTest, ASizeTheEngineRefusesFailsWithError7AndKeepsTheMatrix) {
  ASSERT_EQ(Call(matrix.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(3)}).hr, S_OK);
  ASSERT_EQ(Call(matrix.get(), "r1", DISPATCH_PROPERTYPUT, {I4(1), Variant::R8(5)}).hr, S_OK);
  // The handle, the count of live matrices and the 5 stored in element 1 together show that a
  // refused size leaves the very same engine matrix in place, not an equal one made afresh.
  const std::int32_t handle = Count("Handle");
  const std::size_t live = engine.live.size();
  // More elements than the engine holds, and sizes below zero.
  const std::pair<std::int32_t, std::int32_t> refused[] = {
      {65536, 65536}, {2147483647, 2}, {-1, 2}, {2, -2147483647 - 1}};
  // The sizes are chosen to defeat 32-bit arithmetic: 65536 * 65536 is 2^32, which wraps to 0, and
  // 2147483647 * 2 wraps to -2. The last one is written as a subtraction because 2147483648 itself
  // does not fit a 32-bit int.
  for (const auto &[rows, cols] : refused) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
    const Answer a = Call(matrix.get(), "ReSize", DISPATCH_METHOD, {I4(rows), I4(cols)});
    EXPECT_EQ(Hex(a.scode()), Hex(kOutOfMemory));
    EXPECT_EQ(a.info.description, "Out of memory");
    EXPECT_EQ(Count("rows"), 2);
    EXPECT_EQ(Count("cols"), 3);
    EXPECT_EQ(Count("Handle"), handle);
    EXPECT_EQ(Element(1), 5);
    EXPECT_EQ(engine.live.size(), live);
  }
  EXPECT_TRUE(engine.badDestroys.empty());
  // A size it makes still replaces the matrix.
  EXPECT_EQ(Call(matrix.get(), "ReSize", DISPATCH_METHOD, {I4(4), I4(1)}).hr, S_OK);
  EXPECT_EQ(Count("rows"), 4);
  // The new matrix has a handle of its own, so the old one must have been destroyed, or it would
  // leak.
  EXPECT_FALSE(engine.alive(handle));
}

// A spreadsheet range of rows x cols cells that counts the cells it is asked
// for; every cell holds 1.
ComPtr<IDispatch> CountingRange(std::int32_t rows, std::int32_t cols, std::atomic<long> &asked) {
  // Stands for the rows or columns collection of a range. It gives the same number for whatever
  // member is asked, as Count is the only name it knows.
  auto counter = [](std::int32_t n) {
    return LambdaObject::Make({{"Count", 1}}, [n](DISPID, std::uint16_t, const std::vector<Variant> &, Variant *r) {
      *r = Variant::I4(n);
      return S_OK;
    });
  };
  ComPtr<IDispatch> rowsObj = counter(rows), colsObj = counter(cols);
  // asked is captured by reference, so the counter has to outlive the range. The two collection
  // objects are captured by value, which keeps them alive as long as the handler.
  auto answer = [=, &asked](DISPID id, std::uint16_t, const std::vector<Variant> &args, Variant *r) -> HRESULT {
    if (id == 1) return *r = Variant::Dispatch(rowsObj.get()), S_OK;
    if (id == 2) return *r = Variant::Dispatch(colsObj.get()), S_OK;
    if (id != 0) return DISP_E_MEMBERNOTFOUND;
    // Two arguments are a row and a column and read one cell; this is the path that is counted.
    // Without them the caller wants the value of the whole range.
    if (args.size() == 2) return ++asked, *r = Variant::R8(1), S_OK;
    // The value of a range of several cells is an array of VARIANTs.
    *r = Variant::Array(SafeArray::List({Variant::R8(1)}));
    return S_OK;
  };
  return LambdaObject::Make({{"rows", 1}, {"columns", 2}}, answer);
}

// One row of the table below: how much the engine will hold, what to convert, and by which member.
// The arguments are built by a function because the range does not exist until the test runs.
struct ConversionCase {
  const char *what;
  std::int64_t mostElements;  // what the engine holds
  std::int32_t rows, cols;    // of the range; 0 x 0 for no range
  const char *member;
  // The arguments, with the range in its place.
  std::vector<Variant> (*args)(IDispatch *range);
};

// Both dimensions count from 1. The contents do not matter, because the size alone is refused.
SafeArray Doubles(std::uint32_t rows, std::uint32_t cols) {
  return SafeArray(VT_R8, {SafeArrayBound{rows, 1}, SafeArrayBound{cols, 1}});
}

// In each row the result needs more elements than the engine holds: 9 against 6 for the ranges of
// 3 x 3 cells, 4 against 3 for the array and the text, 3 against 2 for the list, and 2^32 against
// 2^24 for the first.
const ConversionCase kConversions[] = {
    {"ToMatrix of a range of 65536 x 65536 cells", std::int64_t{1} << 24, 65536, 65536, "ToMatrix",
     [](IDispatch *r) { return std::vector{Variant::Dispatch(r)}; }},
    {"ToMatrix of a range of 3 x 3 cells, 6 held", 6, 3, 3, "ToMatrix",
     [](IDispatch *r) { return std::vector{Variant::Dispatch(r)}; }},
    {"a range of 3 x 3 cells as plus's second argument, 6 held", 6, 3, 3, "plus",
     [](IDispatch *r) { return std::vector{Variant::R8(1), Variant::Dispatch(r)}; }},
    {"ToMatrix of a 2 x 2 array of doubles, 3 held", 3, 0, 0, "ToMatrix",
     [](IDispatch *) { return std::vector{Variant::Array(Doubles(2, 2))}; }},
    {"ToMatrix of a text of four letters, 3 held", 3, 0, 0, "ToMatrix",
     [](IDispatch *) { return std::vector{Variant::Str("abcd")}; }},
    {"CreateMatrix(1, 2, 3), 2 held", 2, 0, 0, "CreateMatrix",
     [](IDispatch *) { return std::vector{Variant::R8(1), Variant::R8(2), Variant::R8(3)}; }},
};

// GoogleTest finds this function by its name and argument type, and uses it to name the failing
// case in place of printing raw bytes.
void PrintTo(const ConversionCase &c, std::ostream *os) { *os << c.what; }

class ConversionTest : public ReSizeTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, PassesTheRefusalOnBeforeAskingForAnElement) {
  const ConversionCase &c = GetParam();
  // Run apart: asking for every element of what the engine refused would
  // take as long as the alarm allows.
  const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
    // Set inside the function that runs apart, together with the range and the counter, so the
    // whole case lives there and just the text of the report comes back.
    engine.mostElements = c.mostElements;
    std::atomic<long> asked{0};
    ComPtr<IDispatch> range = c.rows > 0 ? CountingRange(c.rows, c.cols, asked) : nullptr;
    // Counted when the range already exists and right before the call, so the difference belongs
    // to the conversion alone.
    const std::size_t live = engine.live.size();
    const Answer a = Call(lib.get(), c.member, DISPATCH_METHOD, c.args(range.get()));
    return QByteArray::fromStdString(Hex(a.scode()) + ' ' + a.info.description + ", " + std::to_string(asked.load()) +
                                     " cells asked, " + std::to_string(engine.live.size() - live) + " matrices left, " +
                                     std::to_string(engine.calls.size()) + " engine calls");
  });
  ASSERT_TRUE(report) << "the client's process crashed or hung";
  // One string carries the error and the three counts, so a mismatch shows them all at once. No
  // cell asked means that the size was refused before the first element was read.
  EXPECT_EQ(report->toStdString(),
            Hex(kOutOfMemory) + " Out of memory, 0 cells asked, 0 matrices left, 0 engine calls");
}

INSTANTIATE_TEST_SUITE_P(Values, ConversionTest, ::testing::ValuesIn(kConversions));

TEST_F(ReSizeTest, ThreadsCallingOneMatrixAtOnceLeaveItExactlyOneEngineMatrix) {
  constexpr int kThreads = 8, kRounds = 20000;
  // Run apart: without the object's own order the engine's table is torn.
  const auto report = tw::testsupport::InChildWithin(kBoundSeconds, [&]() -> QByteArray {
    // The matrices alive before the shared object is made are left out of the later counts.
    const std::size_t before = engine.live.size();
    ComPtr<IDispatch> shared = NewObject(CLSID_Matrix);
    // Every entry the threads use is bound once, on this thread.
    if (Call(shared.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr != S_OK ||
        Call(shared.get(), "r1", DISPATCH_PROPERTYPUT, {I4(1), Variant::R8(1)}).hr != S_OK ||
        Call(shared.get(), "r1", DISPATCH_PROPERTYGET, {I4(1)}).hr != S_OK ||
        Call(shared.get(), "Handle", DISPATCH_PROPERTYGET, {}).hr != S_OK ||
        Call(shared.get(), "rows", DISPATCH_PROPERTYGET, {}).hr != S_OK)
      return QByteArray("no matrix");
    // Threads add to these at the same time, so they have to be atomic.
    std::atomic<long> failed{0}, wrongSize{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int k = 0; k < kRounds; ++k) {
          if (Call(shared.get(), "ReSize", DISPATCH_METHOD, {I4(2), I4(2)}).hr != S_OK) ++failed;
          Answer a;
          // Adding the thread number staggers the calls: in round 0 thread 0 stores, thread 1
          // reads, thread 2 asks for the handle, thread 3 for the rows, and thread 4 stores again.
          // ReSize thus runs against each of the four kinds of call.
          switch ((k + t) % 4) {
            case 0: a = Call(shared.get(), "r1", DISPATCH_PROPERTYPUT, {I4(1), Variant::R8(k)}); break;
            case 1: a = Call(shared.get(), "r1", DISPATCH_PROPERTYGET, {I4(1)}); break;
            case 2: a = Call(shared.get(), "Handle", DISPATCH_PROPERTYGET, {}); break;
            default:
              a = Call(shared.get(), "rows", DISPATCH_PROPERTYGET, {});
              // The size asked for is 2 x 2 in every round, so a different row count means a
              // reader saw a matrix in the middle of being replaced.
              if (a.hr == S_OK && ToLong(a.result) != 2) ++wrongSize;
          }
          if (a.hr != S_OK) ++failed;
        }
      });
    // The table of live matrices may be read only when no thread changes it. The threads also use
    // the raw pointer without a reference of their own, so shared must not be released before they
    // have ended.
    for (auto &t : threads) t.join();
    const std::size_t alive = engine.live.size() - before;
    // The count just before this is 1, the matrix in use; the release must bring it to 0. More
    // than 1 would be leaked replacements, and a bad destroy would be one handle given back twice.
    shared.reset();
    const std::size_t left = engine.live.size() - before;
    return QByteArray::fromStdString(std::to_string(failed.load()) + " failed, " + std::to_string(wrongSize.load()) +
                                     " wrong sizes, " + std::to_string(alive) + " alive, " + std::to_string(left) +
                                     " left after release, " + std::to_string(engine.badDestroys.size()) +
                                     " bad destroys");
  });
  ASSERT_TRUE(report) << "the client's process crashed or hung";
  EXPECT_EQ(report->toStdString(), "0 failed, 0 wrong sizes, 1 alive, 0 left after release, 0 bad destroys");
}

}  // namespace
}  // namespace sollarix::test
