// Indexing through the default member, and Show through num2str.
#include "test_support.h"

namespace sollarix::test {
namespace {

// Each test starts from one 2 x 2 matrix whose values 1, 2, 3, 4 lie column by column, so linear
// index 3 is the element at row 1, column 2. The expected numbers in the tests below depend on
// that order.
class ParenTest : public CoreTest {
 protected:
  // The engine is a member of the base class, so it is built before m and destroyed after it. A
  // matrix held here can therefore still give back its handle when the fixture goes away.
  ComPtr<_Matrix> m = Matrix::Create();
  void SetUp() override {
    CoreTest::SetUp();
    m->ReSize(2, 2);
    // The values go straight into the fake's storage, past the object under test. ReSize has to
    // come first so that the handle stands for a 2 x 2 matrix, and the list must have 2 * 2 = 4
    // entries to fit it.
    engine.at(HandleOf(m.get())).re = {1, 2, 3, 4};
  }
  // Returns a copy of the stored values, so a vector taken before a call does not change with the
  // matrix.
  std::vector<double> Values(_Matrix *x) { return engine.at(HandleOf(x)).re; }
};

TEST_F(ParenTest, NoIndexGivesACopy) {
  ComPtr<_Matrix> copy;
  ASSERT_EQ(m->get_paren(nullptr, nullptr, nullptr, nullptr, copy.put()), S_OK);
  // Equal values alone would also hold if the same engine matrix came back twice; the different
  // handle shows that a second one was made.
  EXPECT_NE(HandleOf(copy.get()), HandleOf(m.get()));
  EXPECT_EQ(Values(copy.get()), Values(m.get()));
}

TEST_F(ParenTest, CopyStatusOfHundredPassesAndAboveIsRefused) {
  // f is used again after a call that makes another matrix, so the fake's table must keep
  // references to its entries valid while it grows.
  FakeMatrix &f = engine.at(HandleOf(m.get()));
  f.dirty = 100;
  ComPtr<_Matrix> copy;
  EXPECT_EQ(m->get_paren(nullptr, nullptr, nullptr, nullptr, copy.put()), S_OK);
  f.dirty = 101;
  // Two matrices are alive here, the one in m and the first copy. After the refused call one is
  // left, which is before - 1.
  std::size_t before = engine.live.size();
  HRESULT hr = m->get_paren(nullptr, nullptr, nullptr, nullptr, copy.put());
  EXPECT_EQ(hr, ControlError(999));
  EXPECT_EQ(DescriptionOf(hr), "Operation not supported");
  EXPECT_EQ(engine.live.size(), before - 1);  // the earlier copy went with put(); the refused one too
}

// A copy the engine could not make is an error, never the empty matrix that
// handle 0 stands for: with the engine's reason when it gives one.
TEST_F(ParenTest, ACopyTheEngineCouldNotMakeIsAnError) {
  const struct {
    const char *reason;
    const char *description;
  } cases[] = {
      {"the matrix was lost when the engine's worker stopped; make it again",
       "the matrix was lost when the engine's worker stopped; make it again"},
      {"", "Operation not supported"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reason);
    ComPtr<_Matrix> lost = Matrix::Create();
    lost->ReSize(1, 2);
    // The object still holds its handle, but the engine no longer knows it, so the copy has
    // nothing to be made from.
    engine.live.erase(HandleOf(lost.get()));  // gone behind the object's back
    engine.unmadeReason = c.reason;
    // Counted after the erase, so an equal count at the end means that the failed copy added
    // nothing to the engine.
    const std::size_t before = engine.live.size();
    ComPtr<_Matrix> copy;
    const HRESULT hr = lost->get_paren(nullptr, nullptr, nullptr, nullptr, copy.put());
    EXPECT_EQ(hr, ControlError(999));
    EXPECT_EQ(DescriptionOf(hr), c.description);
    EXPECT_FALSE(copy);
    EXPECT_EQ(engine.live.size(), before);
  }
}

TEST_F(ParenTest, LeadingIndicesCountAndTheFirstMissingEndsThem) {
  Variant i0 = Variant::I4(2), missing = Variant::Missing(), i2 = Variant::I4(1);
  ComPtr<_Matrix> part;
  // The missing second index ends the list, so i2 is not used and the call is plain linear
  // indexing with 2. The second stored value is 2.
  ASSERT_EQ(m->get_paren(&i0, &missing, &i2, nullptr, part.put()), S_OK);
  EXPECT_EQ(Values(part.get()), (std::vector<double>{2}));
  Variant r = Variant::I4(1), c = Variant::I4(2);
  // Row 1, column 2 of a matrix with two rows is stored element (2 - 1) * 2 + 1 = 3, and that
  // holds 3.
  ASSERT_EQ(m->get_paren(&r, &c, nullptr, nullptr, part.put()), S_OK);
  EXPECT_EQ(Values(part.get()), (std::vector<double>{3}));
}

TEST_F(ParenTest, IndexObjectsMadeForTheCallAreReleased) {
  // The count is taken before the number 1 is turned into an index for the engine. A temporary
  // index matrix that was not released would make the final count before + 2 or more.
  std::size_t before = engine.live.size();
  Variant i0 = Variant::I4(1);
  ComPtr<_Matrix> part;
  ASSERT_EQ(m->get_paren(&i0, nullptr, nullptr, nullptr, part.put()), S_OK);
  EXPECT_EQ(engine.live.size(), before + 1);  // only the result
}

TEST_F(ParenTest, ByDispatchIdZeroWithoutAName) {
  // Dispatch id 0 is the default member of an automation object, which is what a client calls when
  // it writes the index directly after the object.
  Variant v = InvokeDispatch(m.get(), 0, DISPATCH_PROPERTYGET, std::vector<Variant>{Variant::I4(4)});
  EXPECT_EQ(Values(AsMatrix(v).get()), (std::vector<double>{4}));
  // For a property put the new value comes last, after the indices: this stores 9 at linear index
  // 1.
  InvokeDispatch(m.get(), 0, DISPATCH_PROPERTYPUT, std::vector<Variant>{Variant::I4(1), Variant::R8(9)});
  EXPECT_EQ(Values(m.get())[0], 9);
}

TEST_F(ParenTest, FailedIndexRaisesAnError) {
  Variant outside = Variant::I4(9);
  ComPtr<_Matrix> part;
  // The two nines are unrelated: the index is 9 because the matrix has four elements, and 9 is the
  // automation error for a subscript out of range.
  EXPECT_EQ(ErrorOf(m->get_paren(&outside, nullptr, nullptr, nullptr, part.put())), 9);
  EXPECT_FALSE(part);
}

TEST_F(ParenTest, PutStoresIntoThePart) {
  Variant i0 = Variant::I4(3), value = Variant::R8(7);
  ASSERT_EQ(m->put_paren(&i0, nullptr, nullptr, nullptr, &value), S_OK);
  // Index 3 replaces the third stored value alone; the neighbours prove that the assignment did
  // not write the whole matrix.
  EXPECT_EQ(Values(m.get()), (std::vector<double>{1, 2, 7, 4}));
}

TEST_F(ParenTest, HandleTheEngineLeavesAfterAnAssignmentIsTheObjects) {
  // With this switch the handle after an assignment differs from the one before, so the object has
  // to take over the new handle and must not destroy the old one itself.
  engine.moveOnAssign = true;
  const std::int32_t before = HandleOf(m.get());
  Variant i0 = Variant::I4(1), value = Variant::R8(5);
  ASSERT_EQ(m->put_paren(&i0, nullptr, nullptr, nullptr, &value), S_OK);
  const std::int32_t after = HandleOf(m.get());
  EXPECT_NE(after, before);
  EXPECT_EQ(Values(m.get()), (std::vector<double>{5, 2, 3, 4}));
  // Dropping the reference here, and not at the end of the fixture, lets the test see which handle
  // the object destroys. The list of bad destroys would show an attempt on a handle that is
  // already gone.
  m.reset();
  EXPECT_FALSE(engine.alive(after));
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(ParenTest, FailedAssignmentRaisesAnError) {
  Variant outside = Variant::I4(9), value = Variant::R8(7);
  EXPECT_EQ(ErrorOf(m->put_paren(&outside, nullptr, nullptr, nullptr, &value)), 9);
  // A failed assignment must leave the object with its old values, not with a half-finished or
  // empty result.
  EXPECT_EQ(Values(m.get()), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(ParenTest, PutWithoutIndexOnlyShowsItsMessage) {
  Variant value = Variant::R8(7);
  // The call succeeds although nothing is stored. A caller cannot tell from the result that the
  // value 7 was ignored; the message is the one sign of it.
  ASSERT_EQ(m->put_paren(nullptr, nullptr, nullptr, nullptr, &value), S_OK);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].first, "Let matrix called");
  EXPECT_EQ(ui->messages[0].second, "Sollarix");
  EXPECT_EQ(Values(m.get()), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(ParenTest, ValueIsConvertedBeforeAnyIndex) {
  // Both arguments are bad on purpose, so the error shows which was looked at first. 94 is the
  // error for an invalid use of Null, so it comes from the value and not from the Boolean index.
  Variant badIndex = Variant::Bool(true), badValue = Variant::Null();
  EXPECT_EQ(ErrorOf(m->put_paren(&badIndex, nullptr, nullptr, nullptr, &badValue)), 94);
}

TEST_F(ParenTest, MatrixAsItsOwnIndexPassesItsHandleTwice) {
  auto idx = Matrix::Create();
  idx->ReSize(1, 1);
  engine.at(HandleOf(idx.get())).re = {1};
  // The same object is both the matrix and its index. It belongs to the caller, so the cleanup of
  // index objects made for the call must leave its handle alive.
  Variant self = Variant::Dispatch(idx.get());
  ComPtr<_Matrix> part;
  ASSERT_EQ(idx->get_paren(&self, nullptr, nullptr, nullptr, part.put()), S_OK);
  EXPECT_EQ(Values(part.get()), (std::vector<double>{1}));
  EXPECT_TRUE(engine.alive(HandleOf(idx.get())));
}

TEST_F(ParenTest, FirstIndexingStartsTheEngineOnceMore) {
  // The fixture has already used the engine for ReSize, so the count is taken here and the test
  // looks at the difference. Two indexing calls add one start between them.
  int before = engine.initCount;
  Variant i0 = Variant::I4(1);
  ComPtr<_Matrix> part;
  m->get_paren(&i0, nullptr, nullptr, nullptr, part.put());
  m->get_paren(&i0, nullptr, nullptr, nullptr, part.put());
  EXPECT_EQ(engine.initCount, before + 1);
}

// Show has its text formatted by the engine's num2str and hands it to the viewer. Here a script
// plays num2str and the viewer merely records its calls, so both ends can be checked.
class ShowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // num2str gives the text "1 2" as output 1.
    engine.scripts["num2str"] = [this](char *, std::int32_t nout, kn_handle *out, std::int32_t, const kn_handle *) {
      out[0] = engine.make(1, 3, {'1', ' ', '2'});
      // The elements are character codes; this flag is what makes the matrix text instead of three
      // numbers.
      engine.at(out[0]).isString = true;
      if (nout > 1) out[1] = engine.make(1, 1);
      return 0;
    };
  }
};

TEST_F(ShowTest, FormatsWithNum2strAndShowsModalUnlessTold) {
  auto m = Matrix::Create();
  // A null mode stands for an argument left out, and Show then passes 1, the modal mode, to the
  // viewer.
  ASSERT_EQ(m->Show(nullptr), S_OK);
  ASSERT_EQ(ui->viewers.size(), 1u);
  EXPECT_EQ(ui->viewers[0].first, "1 2");
  EXPECT_EQ(ui->viewers[0].second, 1);
  const EntryCall &c = engine.calls.back();
  EXPECT_EQ(c.name, "num2str");
  EXPECT_EQ(c.nout, 2);
  ASSERT_EQ(c.inputs.size(), 1u);
  EXPECT_EQ(c.inputs[0], HandleOf(m.get()));  // a new object got its empty matrix
  Variant modeless = Variant::I4(0);
  ASSERT_EQ(m->Show(&modeless), S_OK);
  EXPECT_EQ(ui->viewers[1].second, 0);
  // The results went with the call; only the shown matrix is left.
  EXPECT_EQ(engine.live.size(), 1u);
}

TEST_F(ShowTest, EngineMessageFailsShowAndShowsNothing) {
  engine.scripts["num2str"] = [](char *msg, std::int32_t, kn_handle *, std::int32_t, const kn_handle *) {
    // One letter is written and no terminator, so the test relies on the message buffer arriving
    // filled with zeros.
    msg[0] = 'x';
    return 1;
  };
  auto m = Matrix::Create();
  HRESULT hr = m->Show(nullptr);
  EXPECT_EQ(hr, ControlError(999));
  EXPECT_EQ(DescriptionOf(hr), "x");
  EXPECT_TRUE(ui->viewers.empty());
}

TEST_F(ShowTest, NumericFirstOutputThatIsAnArrayIsATypeMismatch) {
  engine.scripts["num2str"] = [this](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *) {
    out[0] = engine.make(2, 2);
    // This script fills the second output without looking at nout, which holds because Show asks
    // for two outputs.
    out[1] = engine.make(1, 1);
    return 0;
  };
  auto m = Matrix::Create();
  // A 2 x 2 numeric matrix cannot become a single text, hence error 13, type mismatch, before the
  // viewer is reached.
  EXPECT_EQ(ErrorOf(m->Show(nullptr)), 13);
  EXPECT_TRUE(ui->viewers.empty());
}

}  // namespace
}  // namespace sollarix::test
