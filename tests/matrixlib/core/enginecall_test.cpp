// EngineCall: argument lists, result forms, engine failures and ownership.
#include <cstring>

#include "test_support.h"

namespace sollarix::test {
namespace {

// Every test here calls through `lib` and then reads what reached the fake engine: `engine.calls`
// for the requests, `engine.live` for matrices still held. As a member of the derived fixture,
// `lib` is created after everything CoreTest holds and released before it. That order matters
// because creating the library object already starts the engine.
class EngineCallTest : public CoreTest {
 protected:
  ComPtr<_Calclib> lib = Calclib::Create();

  // Calls member `name` early-bound through its vtable slot.
  HRESULT Call(HRESULT (_Calclib::*member)(SafeArray *, Variant *), std::vector<Variant> args, Variant &result) {
    // The arguments are taken by value and moved into a list that lives only for this call, so a
    // test can go on using its own vector. The member gets the list by pointer, as an early-bound
    // client would pass it.
    SafeArray list = SafeArray::List(std::move(args));
    return (lib.get()->*member)(&list, &result);
  }
  // The reference points into the engine's own log, so it holds only until the next call is
  // recorded or the log is cleared. Read what is needed before calling again.
  const EntryCall &LastCall() {
    EXPECT_FALSE(engine.calls.empty());
    return engine.calls.back();
  }
  // Scripts `fn` to fail. A status above 0 is the length of the message, and `text` is copied
  // without a terminating zero, so the status alone says where the message ends. Text and status
  // are separate parameters so that a test can make them disagree. By default all outputs are
  // written as well, which gives the library matrices to release after a failure.
  void FailWith(const std::string &fn, std::string text, std::int32_t status, bool writeOutputs = true) {
    engine.scripts[fn] = [this, text, status, writeOutputs](char *msg, std::int32_t nout, kn_handle *out,
                                                            std::int32_t, const kn_handle *) {
      std::memcpy(msg, text.data(), text.size());
      if (writeOutputs)
        for (int k = 0; k < nout; ++k) out[k] = engine.make(1, 1);
      return status;
    };
  }
};

// An empty list and a null list pointer have to end the same way, as a call with no inputs.
TEST_F(EngineCallTest, NoArgumentMeansNoInput) {
  Variant r;
  ASSERT_EQ(Call(&_Calclib::acos, {}, r), S_OK);
  EXPECT_EQ(LastCall().name, "acos");
  EXPECT_TRUE(LastCall().inputs.empty());
  Variant r2;
  ASSERT_EQ(lib->acos(nullptr, &r2), S_OK);
  EXPECT_TRUE(LastCall().inputs.empty());
}

TEST_F(EngineCallTest, OneNumberGivesOneInputAndAMatrix) {
  Variant r;
  ASSERT_EQ(Call(&_Calclib::acos, {Variant::R8(0.5)}, r), S_OK);
  ASSERT_EQ(LastCall().inputs.size(), 1u);
  EXPECT_EQ(LastCall().nout, 1);
  EXPECT_EQ(r.vt(), VT_DISPATCH);
  EXPECT_TRUE(AsMatrix(r));
}

// The fake does no arithmetic: without a script it puts k into output k. The 1.0 expected here is
// therefore the mark of output 1, not a cosine or a logarithm; for log2 a 2.0 would mean that the
// second output had been taken.
TEST_F(EngineCallTest, IsXLGivesThePlainValueOfOutputOne) {
  lib->put_IsXL(VARIANT_TRUE);
  Variant r;
  ASSERT_EQ(Call(&_Calclib::acos, {Variant::R8(0.5)}, r), S_OK);
  EXPECT_EQ(r.vt(), VT_R8);
  EXPECT_EQ(r.r8(), 1.0);
  ASSERT_EQ(Call(&_Calclib::log2, {Variant::R8(8)}, r), S_OK);
  EXPECT_EQ(r.vt(), VT_R8);
  EXPECT_EQ(r.r8(), 1.0);
  // The outputs were released with the call; only nothing is left.
  EXPECT_TRUE(engine.live.empty());
}

// Result form by the number of outputs.
struct FormCase {
  const char *name;
  HRESULT (_Calclib::*member)(SafeArray *, Variant *);
  int outputs;
};

class ResultFormTest : public EngineCallTest, public ::testing::WithParamInterface<FormCase> {};

// Runs each case twice, first for the object form and then with IsXL for the plain value. Both
// halves rely on the fake's default of writing k into output k, so a swapped or shifted output
// shows up as a wrong number.
TEST_P(ResultFormTest, FollowsTheNumberOfOutputs) {
  const FormCase &c = GetParam();
  Variant r;
  ASSERT_EQ(Call(c.member, {Variant::R8(1)}, r), S_OK);
  EXPECT_EQ(LastCall().name, c.name);
  EXPECT_EQ(LastCall().nout, c.outputs);
  // Zero outputs belong to this branch too: helpwin still gives a single matrix object, not an
  // empty array.
  if (c.outputs <= 1) {
    ASSERT_EQ(r.vt(), VT_DISPATCH);
  } else {
    // From two outputs on, the result is an array of objects counted from 1. For lu, with three
    // outputs, the bounds are 1 and 3, and the elements hold 1, 2 and 3.
    ASSERT_EQ(r.vt(), VT_ARRAY | VT_DISPATCH);
    const SafeArray &a = *r.array();
    ASSERT_EQ(a.dims(), 1u);
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.ubound(1), c.outputs);
    for (int k = 1; k <= c.outputs; ++k) {
      auto m = AsMatrix(a.at({k}));
      ASSERT_TRUE(m);
      double x = 0;
      m->get_r1(1, &x);
      EXPECT_EQ(x, k);  // element k holds output k
    }
  }
  // With IsXL the engine is still asked for all N outputs; the value is
  // that of output 1, which holds 1.
  lib->put_IsXL(VARIANT_TRUE);
  // Drops the objects of the first half. They own engine matrices, and the check at the end
  // expects none to be alive.
  r = Variant();
  const HRESULT hr = Call(c.member, {Variant::R8(1)}, r);
  // Checked ahead of the result code, so that a failing call still reports how many outputs were
  // asked for.
  EXPECT_EQ(LastCall().nout, c.outputs);
  ASSERT_EQ(hr, S_OK);
  if (c.outputs > 0) {
    EXPECT_EQ(r.vt(), VT_R8);
    EXPECT_EQ(r.r8(), 1.0);
  } else {
    EXPECT_EQ(r.vt(), VT_EMPTY);
  }
  EXPECT_TRUE(engine.live.empty());
}

// The cases cover 0 to 5 outputs. Each name must be the entry point's name without its "_v"
// ending, since that is how the fake logs a call.
INSTANTIATE_TEST_SUITE_P(Members, ResultFormTest,
                         ::testing::Values(FormCase{"helpwin", &_Calclib::helpwin, 0},
                                           FormCase{"acos", &_Calclib::acos, 1},
                                           FormCase{"log2", &_Calclib::log2, 2},
                                           FormCase{"num2str", &_Calclib::num2str, 2},
                                           FormCase{"lu", &_Calclib::lu, 3},
                                           FormCase{"ind2sub", &_Calclib::ind2sub, 4},
                                           FormCase{"qz", &_Calclib::qz, 5}));

TEST_F(EngineCallTest, NoOutputMemberGivesAMatrixThatGetsAnEmptyOneOnFirstUse) {
  Variant r;
  ASSERT_EQ(Call(&_Calclib::helpwin, {}, r), S_OK);
  auto m = AsMatrix(r);
  ASSERT_TRUE(m);
  // With no output to hold, the object starts without an engine matrix. Only reading its handle
  // makes one, of size 0 by 0, so this check has to come before `HandleOf`.
  EXPECT_TRUE(engine.live.empty());
  std::int32_t h = HandleOf(m.get());
  EXPECT_NE(h, 0);
  EXPECT_EQ(engine.at(h).rows, 0);
  EXPECT_EQ(engine.at(h).cols, 0);
}

TEST_F(EngineCallTest, NoOutputMemberWithIsXLGivesEmpty) {
  // The engine wrote no output 1: there is no matrix, so no value, and a
  // call that worked is no error.
  lib->put_IsXL(VARIANT_TRUE);
  // Starts with a number so that VT_EMPTY at the end proves the call cleared the result and did
  // not just leave it alone.
  Variant r = Variant::R8(1);
  ASSERT_EQ(Call(&_Calclib::helpwin, {}, r), S_OK);
  EXPECT_EQ(r.vt(), VT_EMPTY);
  EXPECT_TRUE(engine.live.empty());
}

// The engine reports success here, so the error comes from turning a 1 by 0 matrix into a plain
// value: there is no first element to give. The output has to be released on this path as well.
TEST_F(EngineCallTest, IsXLOfAnOutputWithoutRowsOrColumnsIsError9) {
  engine.scripts["find"] = [this](char *, std::int32_t nout, kn_handle *out, std::int32_t, const kn_handle *) {
    for (int k = 0; k < nout; ++k) out[k] = engine.make(1, 0);
    return 0;
  };
  lib->put_IsXL(VARIANT_TRUE);
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::find, {Variant::R8(0)}, r)), 9);
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(EngineCallTest, IsXLAsksForEveryOutputAndGivesOutputOne) {
  // log2 gives a mantissa and an exponent; the one-output call would give
  // the logarithm instead.
  engine.scripts["log2"] = [this](char *, std::int32_t nout, kn_handle *out, std::int32_t, const kn_handle *) {
    // The two forms give different numbers for 8: it is 2^3, so the logarithm is 3, and it is also
    // 0.5 * 2^4, so mantissa and exponent are 0.5 and 4. A result of 0.5 shows that both outputs
    // were requested.
    if (nout == 1) {
      out[0] = engine.make(1, 1, {3});
      return 0;
    }
    out[0] = engine.make(1, 1, {0.5});
    out[1] = engine.make(1, 1, {4});
    return 0;
  };
  lib->put_IsXL(VARIANT_TRUE);
  Variant r;
  ASSERT_EQ(Call(&_Calclib::log2, {Variant::R8(8)}, r), S_OK);
  EXPECT_EQ(LastCall().nout, 2);
  ASSERT_EQ(r.vt(), VT_R8);
  EXPECT_EQ(r.r8(), 0.5);
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(EngineCallTest, IsXLChecksNoFailureTheNOutputCallDoesNotReport) {
  // chol with two outputs hands back a flag instead of failing; IsXL asks
  // for both, as the call without IsXL does, and gives output 1.
  engine.scripts["chol"] = [this](char *msg, std::int32_t nout, kn_handle *out, std::int32_t, const kn_handle *) {
    if (nout == 1) {
      const char text[] = "chol: input matrix must be positive definite";
      // The status is the message length, so the terminating zero that `sizeof` counts is left out
      // of both the copy and the return value.
      std::memcpy(msg, text, sizeof text - 1);
      return static_cast<std::int32_t>(sizeof text - 1);
    }
    for (int k = 0; k < nout; ++k) out[k] = engine.make(1, 1, {static_cast<double>(k + 1)});
    return 0;
  };
  lib->put_IsXL(VARIANT_TRUE);
  Variant r;
  ASSERT_EQ(Call(&_Calclib::chol, {Variant::R8(-1)}, r), S_OK);
  EXPECT_EQ(LastCall().nout, 2);
  EXPECT_EQ(r.vt(), VT_R8);
  EXPECT_TRUE(engine.live.empty());
}

// The lone-list rule.
TEST_F(EngineCallTest, LoneZeroBasedListStandsForItsElements) {
  // The array counts from 0 and is the only argument, so its two elements become two inputs, just
  // as if they had been passed one by one.
  Variant list = Variant::Array(SafeArray::List({Variant::I4(1), Variant::I4(2)}));
  Variant r;
  ASSERT_EQ(Call(&_Calclib::atan2, {list}, r), S_OK);
  ASSERT_EQ(LastCall().inputs.size(), 2u);
  // A reference to the list has to be unwrapped in the same way as the list itself.
  Variant byRef = Variant::Ref(&list);
  ASSERT_EQ(Call(&_Calclib::atan2, {byRef}, r), S_OK);
  EXPECT_EQ(LastCall().inputs.size(), 2u);
}

// A list is spread out only when it stands alone. Next to another argument it is refused with
// error 424 before the engine is called, and nothing made for the arguments may stay behind.
TEST_F(EngineCallTest, ListWithAnotherArgumentIsRefused) {
  Variant list = Variant::Array(SafeArray::List({Variant::I4(1), Variant::I4(2)}));
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::atan2, {list, Variant::I4(3)}, r)), 424);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(EngineCallTest, LoneListsThatCannotBeReadFromZeroFail) {
  // A bound is an element count followed by a lower bound, so this is two elements counted from 1.
  // The next array counts from 0 in both dimensions, so there it is the second dimension that
  // makes it fail.
  SafeArray oneBased(VT_VARIANT, {SafeArrayBound{2, 1}});
  SafeArray twoDims(VT_VARIANT, {SafeArrayBound{2, 0}, SafeArrayBound{2, 0}});
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::acos, {Variant::Array(oneBased)}, r)), 9);
  EXPECT_EQ(ErrorOf(Call(&_Calclib::acos, {Variant::Array(twoDims)}, r)), 9);
  EXPECT_TRUE(engine.calls.empty());
}

// Unwrapping a list without elements leaves no arguments, which is the same as passing none; it is
// not an error.
TEST_F(EngineCallTest, EmptyLoneListIsAnEmptyList) {
  Variant r;
  ASSERT_EQ(Call(&_Calclib::acos, {Variant::Array(SafeArray::List({}))}, r), S_OK);
  EXPECT_TRUE(LastCall().inputs.empty());
}

// A range is an object, not a list: its four cells stay together as one input, whether it comes
// with another argument or alone.
TEST_F(EngineCallTest, RangesAreArgumentsOfTheirOwn) {
  auto range = MakeRange(2, 2, {Variant::I4(1), Variant::I4(2), Variant::I4(3), Variant::I4(4)});
  Variant r;
  ASSERT_EQ(Call(&_Calclib::plus, {Variant::Dispatch(range.get()), Variant::I4(1)}, r), S_OK);
  EXPECT_EQ(LastCall().inputs.size(), 2u);
  ASSERT_EQ(Call(&_Calclib::plus, {Variant::Dispatch(range.get())}, r), S_OK);
  EXPECT_EQ(LastCall().inputs.size(), 1u);
}

// The engine has to see the object's own handle, not a copy. That handle belongs to `own`, so the
// clean-up after the call, which destroys matrices made for plain arguments, must leave it alone.
TEST_F(EngineCallTest, MatrixArgumentIsNeverTakenAsAListAndKeepsItsMatrix) {
  auto own = Matrix::Create();
  own->ReSize(2, 2);
  std::int32_t h = HandleOf(own.get());
  Variant r;
  ASSERT_EQ(Call(&_Calclib::acos, {Variant::Dispatch(own.get())}, r), S_OK);
  ASSERT_EQ(LastCall().inputs.size(), 1u);
  EXPECT_EQ(LastCall().inputs[0], h);
  EXPECT_TRUE(engine.alive(h));
}

// Pins the limit from both sides: the values 0 to 63 make 64 inputs and pass, and one more gives
// error 9 before the engine is reached.
TEST_F(EngineCallTest, SixtyFourArgumentsAreAcceptedAndSixtyFiveRefused) {
  std::vector<Variant> args;
  for (int i = 0; i < 64; ++i) args.push_back(Variant::I4(i));
  Variant r;
  ASSERT_EQ(Call(&_Calclib::horzcat, args, r), S_OK);
  EXPECT_EQ(LastCall().inputs.size(), 64u);
  // Releases the matrix from the accepted call and then empties the log, so that the two checks at
  // the end speak only of the refused call.
  r = Variant();
  engine.calls.clear();
  args.push_back(Variant::I4(64));
  EXPECT_EQ(ErrorOf(Call(&_Calclib::horzcat, args, r)), 9);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(EngineCallTest, EmptyObjectReferenceFailsWhenItsHandleIsRead) {
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::acos, {Variant::Dispatch(nullptr)}, r)), 91);
  EXPECT_TRUE(engine.calls.empty());
}

// The first argument is valid and the second, Null, is not. The check on live matrices makes sure
// that nothing built for the 1 outlasts the failure.
TEST_F(EngineCallTest, ConversionErrorStopsBeforeTheEngine) {
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::plus, {Variant::I4(1), Variant::Null()}, r)), 94);
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(engine.live.empty());
}

// Engine failures.
TEST_F(EngineCallTest, TwelveCharacterMessageIsTheDescription) {
  // "engine fault" is exactly 12 characters long, so here status and text agree and the
  // description is the full message.
  FailWith("acos", "engine fault", 12);
  Variant r;
  HRESULT hr = Call(&_Calclib::acos, {Variant::R8(2)}, r);
  // Errors sit on the base 0x800A0000, and 0x3E7 is 999. This is the same code that other tests
  // here write as 999.
  EXPECT_EQ(hr, static_cast<HRESULT>(0x800A03E7));
  auto info = TakeErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "engine fault");
  EXPECT_TRUE(info->source.empty());
  EXPECT_EQ(r.vt(), VT_EMPTY);
}

// A status of 5000 is longer than the message buffer, so the length is cut to its 1024 bytes. Only
// the first four are known here; the rest is whatever the buffer held.
TEST_F(EngineCallTest, StatusAboveTheBufferGivesTheWholeBuffer) {
  FailWith("acos", "long", 5000);
  Variant r;
  std::string d = DescriptionOf(Call(&_Calclib::acos, {}, r));
  EXPECT_EQ(d.size(), 1024u);
  EXPECT_EQ(d.substr(0, 4), "long");
}

// Only a status above 0 means failure. With -3 the text in the buffer is ignored.
TEST_F(EngineCallTest, StatusBelowOneIsSuccess) {
  FailWith("acos", "ignored", -3);
  Variant r;
  EXPECT_EQ(Call(&_Calclib::acos, {}, r), S_OK);
}

// Three outputs and whatever was made for the two arguments have to go when the call fails. The
// list of bad destroys shows that none of them was released twice.
TEST_F(EngineCallTest, FailedCallLeavesNoEngineMatrixAlive) {
  FailWith("lu", "bad", 3);
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::lu, {Variant::R8(1), Variant::Str("ab")}, r)), 999);
  EXPECT_TRUE(engine.live.empty());
  EXPECT_TRUE(engine.badDestroys.empty());
}

TEST_F(EngineCallTest, FailedCallWithIsXLRaisesTheEngineMessageAfterOutputOneConverts) {
  lib->put_IsXL(VARIANT_TRUE);
  // The engine wrote output 1, a plain number: its conversion succeeds and
  // the engine's message follows.
  FailWith("acos", "out of domain", 13);
  Variant r;
  HRESULT hr = Call(&_Calclib::acos, {Variant::R8(2)}, r);
  EXPECT_EQ(hr, ControlError(999));
  EXPECT_EQ(DescriptionOf(hr), "out of domain");
  EXPECT_TRUE(engine.live.empty());
}

TEST_F(EngineCallTest, FailedCallWithIsXLRaisesTheConversionErrorFirst) {
  lib->put_IsXL(VARIANT_TRUE);
  // No output written: nothing to convert, the engine's message is the error.
  FailWith("acos", "out of domain", 13, false);
  Variant r;
  HRESULT hr = Call(&_Calclib::acos, {Variant::R8(2)}, r);
  EXPECT_EQ(hr, ControlError(999));
  EXPECT_EQ(DescriptionOf(hr), "out of domain");
  EXPECT_TRUE(engine.live.empty());
  // An output without rows or columns: Simple's error 9 comes first.
  engine.scripts["acos"] = [this](char *msg, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *) {
    // Output and message are both bad here, so either error could be raised; the 9 shows that
    // output 1 is converted before the status is looked at.
    out[0] = engine.make(0, 0);
    std::memcpy(msg, "bad", 3);
    return 3;
  };
  EXPECT_EQ(ErrorOf(Call(&_Calclib::acos, {Variant::R8(2)}, r)), 9);
  EXPECT_TRUE(engine.live.empty());
  // A text output with a code Simple cannot take: error 5, not 999.
  engine.scripts["acos"] = [this](char *msg, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *) {
    out[0] = engine.make(1, 1, {300});
    engine.at(out[0]).isString = true;
    std::memcpy(msg, "bad", 3);
    return 3;
  };
  EXPECT_EQ(ErrorOf(Call(&_Calclib::acos, {Variant::R8(2)}, r)), 5);
  EXPECT_TRUE(engine.live.empty());
}

// If the returned input were accepted as an output, two owners would hold the same handle and both
// would destroy it. The call is refused with error 5 instead, and the matrix stays with `own`.
TEST_F(EngineCallTest, OutputThatIsAnInputIsRefusedAndNothingIsDestroyedTwice) {
  engine.scripts["uplus"] = [](char *, std::int32_t, kn_handle *out, std::int32_t, const kn_handle *in) {
    out[0] = in[0];
    return 0;
  };
  auto own = Matrix::Create();
  own->ReSize(1, 1);
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::uplus, {Variant::Dispatch(own.get())}, r)), 5);
  EXPECT_TRUE(engine.alive(HandleOf(own.get())));
  // Gives up the only owner, so the handle is destroyed now. A second destroy would be listed in
  // `badDestroys`, and a missing one would leave an entry in `live`.
  own.reset();
  EXPECT_TRUE(engine.badDestroys.empty());
  EXPECT_TRUE(engine.live.empty());
}

// Through `Invoke` the return value says only that an exception occurred; the code and text an
// early-bound caller gets from the error info arrive in `info`.
TEST_F(EngineCallTest, DispatchClientsGetDispExceptionWithCodeAndMessage) {
  FailWith("acos", "engine fault", 12);
  std::vector<Variant> args{Variant::R8(2)};
  DispParams p{args, {}};
  Variant r;
  ExcepInfo info;
  HRESULT hr = lib->Invoke(0x60030002, IID_NULL, 0, DISPATCH_METHOD, &p, &r, &info, nullptr);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, static_cast<HRESULT>(0x800A03E7));
  EXPECT_EQ(info.description, "engine fault");
}

// Names are matched without regard to case, as "ACOS" and "isxl" show. The numeric ids are fixed
// for clients that stored them, so a member that moves to another id breaks this test. `sin` and
// `msin` are separate members and must not be mixed up.
TEST_F(EngineCallTest, LateBoundCallsReachTheSameMembers) {
  Variant r = CallMethod(lib.get(), "ACOS", std::vector<Variant>{Variant::R8(1)});
  EXPECT_EQ(LastCall().name, "acos");
  InvokeDispatch(lib.get(), 0x6003010B, DISPATCH_METHOD, std::vector<Variant>{Variant::R8(1)});
  EXPECT_EQ(LastCall().name, "log2");
  InvokeDispatch(lib.get(), 0x60030198, DISPATCH_METHOD);
  EXPECT_EQ(LastCall().name, "sin");
  CallMethod(lib.get(), "msin");
  EXPECT_EQ(LastCall().name, "msin");
  CallMethod(lib.get(), "optimset", std::vector<Variant>{Variant::Str("a"), Variant::I4(1)});
  EXPECT_EQ(LastCall().name, "optimset");
  EXPECT_EQ(LastCall().inputs.size(), 2u);
  PutProperty(lib.get(), "isxl", Variant::Bool(true));
  EXPECT_TRUE(ToBool(GetProperty(lib.get(), "IsXL")));
}

// The fake notes every lookup, including repeated ones, so a single "eig_D_v" after two calls
// proves that the library keeps the address it found.
TEST_F(EngineCallTest, EachEntryPointIsBoundOnceByItsOwnName) {
  Variant r;
  Call(&_Calclib::eig_D, {}, r);
  Call(&_Calclib::eig_D, {}, r);
  Call(&_Calclib::stdM, {}, r);
  int eig = 0;
  for (auto &n : engine.boundNames) eig += n == "eig_D_v";
  EXPECT_EQ(eig, 1);
  EXPECT_EQ(LastCall().name, "stdM");
}

// A missing entry point fails with error 453 for that member alone; `beta` still works. Once the
// name can be found, `gamma` succeeds, so a failed lookup must not be remembered.
TEST_F(EngineCallTest, MissingEntryPointFailsThatMemberAndIsTriedAgain) {
  engine.missing.insert("gamma_v");
  Variant r;
  EXPECT_EQ(ErrorOf(Call(&_Calclib::gamma, {Variant::R8(1)}, r)), 453);
  EXPECT_TRUE(engine.live.empty());
  ASSERT_EQ(Call(&_Calclib::beta, {}, r), S_OK);
  engine.missing.clear();
  EXPECT_EQ(Call(&_Calclib::gamma, {}, r), S_OK);
}

// `line` succeeds without any engine call and only tells the user which member to use. The result
// starts as a number so that VT_EMPTY proves it was cleared.
TEST_F(EngineCallTest, LineShowsItsMessageAndCallsNoEngine) {
  Variant r = Variant::I4(1);
  ASSERT_EQ(Call(&_Calclib::line, {Variant::I4(1), Variant::Str("x")}, r), S_OK);
  EXPECT_EQ(r.vt(), VT_EMPTY);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].first, "Use mline instead of line");
  EXPECT_EQ(ui->messages[0].second, "Sollarix");
  EXPECT_TRUE(engine.calls.empty());
  Call(&_Calclib::mline, {}, r);
  EXPECT_EQ(LastCall().name, "mline");
}

TEST_F(EngineCallTest, EveryCreationStartsTheEngine) {
  // Taken after the fixture has created `lib`, so the difference of one belongs to the second
  // object alone.
  int before = engine.initCount;
  auto second = Calclib::Create();
  EXPECT_EQ(engine.initCount, before + 1);
}

TEST_F(EngineCallTest, BothInterfaceIdentifiersGiveTheSameInterface) {
  void *a = nullptr, *b = nullptr;
  ASSERT_EQ(lib->QueryInterface(IID_Calclib___v0, &a), S_OK);
  ASSERT_EQ(lib->QueryInterface(IID__Calclib, &b), S_OK);
  EXPECT_EQ(a, b);
  // Each successful QueryInterface added a reference. Two releases give them back and leave the
  // one that `lib` holds itself.
  lib->Release();
  lib->Release();
}

}  // namespace
}  // namespace sollarix::test
