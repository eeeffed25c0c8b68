// By-reference VARIANTs: every reader follows a chain of references the same
// way, and refuses a null one, one that comes back to itself and one longer
// than automation clients make.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../support/inchild.h"
#include "../../support/nested_value.h"
#include "../../support/smallstack.h"
#include "platform/automation/convert.h"
#include "platform/automation/errors.h"
#include "platform/automation/safearray.h"

namespace tw::automation {
namespace {

// Storage that a chain of references points into; it outlives the reads.
struct Chain {
  std::vector<Variant> links;
  std::int32_t number = 7;
  // `n` VARIANT references, each to the next, the last to `end`.
  Variant &to(int n, Variant end) {
    links.assign(static_cast<std::size_t>(n) + 1, Variant());
    links.back() = std::move(end);
    for (int i = n - 1; i >= 0; --i) links[static_cast<std::size_t>(i)] = Variant::Ref(&links[static_cast<std::size_t>(i) + 1]);
    return links.front();
  }
};

struct ChainCase {
  const char *what;
  std::function<Variant &(Chain &)> make;
  int error;         // 0: the chain is followed
  VARTYPE type;      // what it ends in when followed
  bool missing;
};

const ChainCase kChains[] = {
    {"one reference", [](Chain &c) -> Variant & { return c.to(1, Variant::R8(4)); }, 0, VT_R8, false},
    {"a reference to a reference", [](Chain &c) -> Variant & { return c.to(2, Variant::R8(4)); }, 0, VT_R8, false},
    {"two references, then the storage of a Long",
     [](Chain &c) -> Variant & { return c.to(2, Variant::Ref(VT_I4, &c.number)); }, 0, VT_I4, false},
    {"a reference to a reference to a missing argument",
     [](Chain &c) -> Variant & { return c.to(2, Variant::Missing()); }, 0, VT_ERROR, true},
    {"three references", [](Chain &c) -> Variant & { return c.to(3, Variant::R8(4)); }, kErrInvalidArgument, 0, false},
    {"a reference to itself",
     [](Chain &c) -> Variant & {
       Variant &v = c.to(0, Variant());
       v = Variant::Ref(&v);
       return v;
     },
     kErrInvalidArgument, 0, false},
    {"two references to each other",
     [](Chain &c) -> Variant & {
       Variant &v = c.to(1, Variant());
       c.links[1] = Variant::Ref(&c.links[0]);
       return v;
     },
     kErrInvalidArgument, 0, false},
    {"200,000 references", [](Chain &c) -> Variant & { return c.to(200000, Variant::R8(4)); }, kErrInvalidArgument, 0,
     false},
    {"a null reference", [](Chain &c) -> Variant & { return c.to(0, Variant::Ref(nullptr)); }, kErrObjectNotSet, 0, false},
    {"a reference to a null reference",
     [](Chain &c) -> Variant & { return c.to(1, Variant::Ref(nullptr)); }, kErrObjectNotSet, 0, false},
    {"a null reference to a Long's storage",
     [](Chain &c) -> Variant & { return c.to(0, Variant::Ref(VT_I4, nullptr)); }, kErrObjectNotSet, 0, false},
};

void PrintTo(const ChainCase &c, std::ostream *os) { *os << c.what; }

// What one reader answers: its result, or E and the error number.
std::string Answer(const std::function<std::string()> &read) {
  try {
    return read();
  } catch (const AutomationError &e) {
    return "E" + std::to_string(e.number());
  }
}

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, EveryReaderAnswersAlike) {
  const ChainCase &c = GetParam();
  // A chain that is followed without end crashes or never returns; either
  // fails this case alone.
  const auto report = testsupport::InChildWithin(30, [&] {
    Chain storage;
    Variant &v = c.make(storage);
    std::string out;
    out += "value " + Answer([&] { return std::to_string(v.value().vt()); });
    out += ", type " + Answer([&] { return std::to_string(v.valueType()); });
    out += ", missing " + Answer([&] { return std::string(v.isMissing() ? "yes" : "no"); });
    out += ", assign " + Answer([&] {
      v.assign(Variant::I2(12));
      return std::to_string(ToLong(v));
    });
    return QByteArray::fromStdString(out);
  });
  ASSERT_TRUE(report) << c.what << ": the child crashed or hung";
  std::string expected;
  if (c.error) {
    const std::string e = "E" + std::to_string(c.error);
    expected = "value " + e + ", type " + e + ", missing " + e + ", assign " + e;
  } else {
    const std::string t = std::to_string(c.type);
    expected = "value " + t + ", type " + t + ", missing " + (c.missing ? "yes" : "no") + ", assign 12";
  }
  EXPECT_EQ(report->toStdString(), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(ByReference, ChainTest, ::testing::ValuesIn(kChains));

// How many levels a copy holds and what it ends in, read without recursion.
std::string Levels(const Variant &copy) {
  int levels = 0;
  const Variant *v = &copy;
  while (v->isArray()) {
    v = &v->array()->at({0});
    ++levels;
  }
  return std::to_string(levels) + " levels of " + std::to_string(ToDouble(*v));
}

struct NestingCase {
  const char *what;
  int levels;
  const char *answer;  // of every way of copying the value
};

// The library reads one level; 32 are taken, one more is refused.
const NestingCase kNestings[] = {
    {"32 levels", 32, "32 levels of 4.000000"},
    {"33 levels", 33, "E5"},
    {"90,000 levels", 90000, "E5"},
};

void PrintTo(const NestingCase &c, std::ostream *os) { *os << c.what; }

class NestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(NestingTest, ACopyFollowsNestingToTheBoundOnAnyStack) {
  const NestingCase &c = GetParam();
  constexpr std::size_t kSmallStack = 256 * 1024;
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "on a thread with a 256 KiB stack" : "on the main thread");
    // Recursion without a bound ends the child, not the suite.
    const auto report = testsupport::InChildWithin(60, [&] {
      std::string out;
      const auto step = [&] {
        Variant value = testsupport::Nested(c.levels);
        SafeArray *outer = value.array();
        // A refusal leaves the thread's count as it found it: a shallow
        // value and one at the bound still go through after it.
        const Variant shallow = testsupport::Nested(2), bound = testsupport::Nested(Variant::kMostNesting);
        const auto after = [&] {
          return ", then " + Answer([&] { return Levels(Variant(shallow)); }) + " and " +
                 Answer([&] { return Levels(Variant(bound)); });
        };
        out += "copy " + Answer([&] { return Levels(Variant(value)); }) + after();
        out += "; reference " + Answer([&] { return Levels(Variant::Ref(&value).value()); }) + after();
        out += "; array reference " +
               Answer([&] { return Levels(Variant::Ref(VT_ARRAY | VT_VARIANT, outer).value()); }) + after();
        // The value is freed here, on the same stack.
      };
      if (!small) step();
      else if (!testsupport::OnStackOf(kSmallStack, step)) return QByteArray("no thread");
      return QByteArray::fromStdString(out);
    });
    ASSERT_TRUE(report) << c.what << ": the child crashed or hung";
    const std::string a = std::string(c.answer) + ", then 2 levels of 4.000000 and 32 levels of 4.000000";
    EXPECT_EQ(report->toStdString(), "copy " + a + "; reference " + a + "; array reference " + a);
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, NestingTest, ::testing::ValuesIn(kNestings));

}  // namespace
}  // namespace tw::automation
