/*
 * Checks that messages reach the implementation registered for their kind, and that a save
 * question turns the box's reply into an answer for the caller. Each test registers objects from
 * its own stack through SetAlertImp, makes the calls and then reads back what those objects
 * recorded. A registration outlasts the test that made it, so it is reset to null before the
 * object behind it goes away.
 */
#include "foundation/FPAlert.h"

#include <gtest/gtest.h>

#include "foundation/FPAlertImp.h"
#include "foundation/FPAskSave.h"
#include "foundation/FPHeadlessAlert.h"
#include "foundation/FPInfo.h"
#include "foundation/FPWarning.h"

namespace {

// Answers every question with a fixed reply, as a message box would return it.
class ReplyingAlert : public FPAlertImp {
 public:
  explicit ReplyingAlert(int reply) : m_reply(reply) {}
  void Ask(const char* text, int* answer) override {
    m_question = text;
    *answer = m_reply;
  }
  std::string m_question;

 private:
  int m_reply;
};

struct AlertImps {
  FPHeadlessAlert alert{FPAlertKind::Alert};
  FPHeadlessAlert info{FPAlertKind::Info};
  FPHeadlessAlert warning{FPAlertKind::Warning};
  AlertImps() {
    SetAlertImp(FPAlertKind::Alert, &alert);
    SetAlertImp(FPAlertKind::Info, &info);
    SetAlertImp(FPAlertKind::Warning, &warning);
  }
  ~AlertImps() {
    SetAlertImp(FPAlertKind::Alert, nullptr);
    SetAlertImp(FPAlertKind::Info, nullptr);
    SetAlertImp(FPAlertKind::Warning, nullptr);
  }
};

TEST(FPAlert, EachKindReachesItsOwnImplementation) {
  AlertImps imps;
  FPAlert("Estab database could not be opened");
  FPInfo("Game saved");
  FPWarning("Low on ammunition");
  // A null text still counts as a message and is recorded as an empty string, hence the second
  // entry expected below.
  FPWarning(nullptr);
  EXPECT_EQ(imps.alert.Messages(), std::vector<std::string>{"Estab database could not be opened"});
  EXPECT_EQ(imps.info.Messages(), std::vector<std::string>{"Game saved"});
  EXPECT_EQ(imps.warning.Messages(), (std::vector<std::string>{"Low on ammunition", ""}));
}

TEST(FPAskSave, AnswersAsTheBoxReplies) {
  struct Case {
    const char* name;
    int reply;
    int expected;
  };
  const Case cases[] = {
      {"yes", 2, 2}, {"no", 0, 0}, {"cancel", 1, 1},
      // A box that failed, or any other reply, leaves the answer as it was.
      {"failed box", -1, 77}, {"other reply", 6, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyingAlert imp(c.reply);
    SetAlertImp(FPAlertKind::AskSave, &imp);
    // 77 is none of the three answers, so it survives only if FPAskSave leaves the variable alone:
    // reply 6 keeps 77, reply 2 overwrites it with 2.
    int answer = 77;
    FPAskSave("Save changes to the scenario?", &answer);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(imp.m_question, "Save changes to the scenario?");
    SetAlertImp(FPAlertKind::AskSave, nullptr);
  }
}

TEST(FPAskSave, HeadlessQuestionFollowsItsPolicy) {
  FPHeadlessAlert headless(FPAlertKind::AskSave);
  SetAlertImp(FPAlertKind::AskSave, &headless);
  int answer = 99;
  FPAskSave("Save?", &answer);
  // With no answer set beforehand, the headless box replies with cancel.
  EXPECT_EQ(answer, FPAskSave::kCancel);
  headless.SetAnswer(FPAskSave::kYes);
  FPAskSave("Save?", &answer);
  EXPECT_EQ(answer, FPAskSave::kYes);
  headless.SetAnswer(std::nullopt);
  answer = 99;
  FPAskSave("Save?", &answer);
  EXPECT_EQ(answer, 99);
  // A null answer pointer is accepted and the question is still recorded, which makes four
  // messages.
  FPAskSave("Save?", nullptr);
  EXPECT_EQ(headless.Messages().size(), 4u);
  SetAlertImp(FPAlertKind::AskSave, nullptr);
}

}  // namespace
