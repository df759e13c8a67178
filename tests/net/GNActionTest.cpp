/*
 * Pins down the byte form of player actions and what applying them does. A table pairs a factory
 * for an action with its expected bytes and the effects it should record, and two tests walk that
 * table: one writes, copies and applies, the other cuts the bytes short. The remaining tests feed
 * hand-made bytes to the reader or apply single actions. Apply takes no context, yet its results
 * show up in the NetTestGameContext's effects, so a context has to exist before an action is given
 * a player, read or applied.
 */
#include "NetTestSupport.h"

#include "net/GNAcceptSurrenderAction.h"
#include "net/GNChangePreferencesAction.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNRequestStrikeAction.h"
#include "net/GNSendLocationAdjustedReportAction.h"
#include "net/GNSendObjectiveAchievedReportAction.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSendTargetOutOfRangeReportAction.h"
#include "net/NetDataErrorException.h"
#include "net/NetException.h"
#include "net/NetUnexpectedMessageException.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Class ID, marker, then the acting player (class 77, object 3).
Bytes ActionHeader(std::int32_t id)
{
    // Four 32-bit values, 16 bytes in all. Object 3 is the context's local player, so the table's
    // bytes match only after SetPlayerToLocal.
    return Le32({id, 0xFEEDCAFF, 77, 3});
}

// The factory builds a fresh action per call, because the tests change the action they get. The
// effects are compared whole and in order, so an extra or missing entry fails too.
struct ActionCase {
    const char* name;
    std::function<CPtr<GNPlayerAction>()> make;
    Bytes expected;
    std::vector<std::string> effects;
};

// A new action type gets its round trip, its copy check and its truncation check from one more row
// here.
std::vector<ActionCase> ActionCases()
{
    return {
        {"change staff support",
         [] {
             auto* action = new GNChangeStaffSupportAction();
             action->SetLevel(1);
             return CPtr<GNPlayerAction>(action);
         },
         Concat({ActionHeader(102), {0x01}}),
         {"staff player3 1"}},
        {"send orders",
         [] {
             // The plan is turned into bytes inside SetPlan, so the local plan may go out of scope
             // when the factory returns.
             auto* action = new GNSendOrdersAction();
             NetTestPlan plan;
             plan.numbers = {7, 9};
             action->SetPlan(plan);
             return CPtr<GNPlayerAction>(action);
         },
         // The plan's length in bytes, then its own form.
         Concat({ActionHeader(104), Le32({12, 2, 7, 9})}),
         {"orders player3 7 9"}},
        {"request strike",
         [] {
             auto* action = new GNRequestStrikeAction();
             action->SetTarget(FPPoint<std::int32_t>(1200, -5));
             return CPtr<GNPlayerAction>(action);
         },
         Concat({ActionHeader(105), Le32({1200, -5})}),
         {"strike player3 1200,-5"}},
        {"offer surrender", [] { return CPtr<GNPlayerAction>(new GNOfferSurrenderAction()); }, ActionHeader(106),
         {"offer player3"}},
        {"accept surrender", [] { return CPtr<GNPlayerAction>(new GNAcceptSurrenderAction()); }, ActionHeader(107),
         {"accept player3"}},
        {"change preferences", [] { return CPtr<GNPlayerAction>(new GNChangePreferencesAction()); },
         ActionHeader(108), {}},
        {"location adjusted report",
         [] {
             auto* action = new GNSendLocationAdjustedReportAction();
             action->SetForceID(3);
             // The flag travels as a single byte after the 32-bit fields, so this message is 16 +
             // 4 + 1 = 21 bytes long.
             action->SetFlag(1);
             return CPtr<GNPlayerAction>(action);
         },
         Concat({ActionHeader(120), Le32({3}), {0x01}}),
         {"adjusted player3 3 1", "beep"}},
        {"target out of range report",
         [] {
             auto* action = new GNSendTargetOutOfRangeReportAction();
             action->SetForceID(3);
             return CPtr<GNPlayerAction>(action);
         },
         Concat({ActionHeader(121), Le32({3})}),
         {"range player3 3", "beep"}},
        {"objective achieved report",
         [] {
             auto* action = new GNSendObjectiveAchievedReportAction();
             action->SetForceID(3);
             action->SetObjectiveID(17);
             action->SetFlag(0);
             return CPtr<GNPlayerAction>(action);
         },
         Concat({ActionHeader(122), Le32({3, 17}), {0x00}}),
         {"objective player3 3 17 0"}},
    };
}

Bytes Write(NetMessage& message)
{
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, message);
    return BufferBytes(buffer);
}

// Reads with the Actions role, so a class ID outside that role is refused before a message is
// returned.
CPtr<NetMessage> Read(const Bytes& bytes)
{
    ByteBuffer buffer;
    AppendBytes(buffer, bytes);
    return ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
}
} // namespace

TEST(GNActionTest, EveryActionHasItsBytesAndItsCopyAppliesTheSameEffect)
{
    NetTestGameContext context;
    for (const ActionCase& c : ActionCases()) {
        SCOPED_TRACE(c.name);
        CPtr<GNPlayerAction> action = c.make();
        // The factories leave the player unset; without this the header would carry the null
        // reference instead of 77, 3.
        action->SetPlayerToLocal();
        const Bytes written = Write(*action);
        EXPECT_EQ(written, c.expected);

        CPtr<NetMessage> copy = CopyMessage(*action, GNMessageRoles::Actions());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.Get(), action.Get());
        // The returned CPtr is the only owner of the copy; a higher count would mean a leaked
        // reference.
        EXPECT_EQ(copy->GetReferenceCount(), 1);
        EXPECT_EQ(GetClassID(*copy), GetClassID(*action));
        // The copy serialises to the bytes of the action it was copied from.
        EXPECT_EQ(Write(*copy), written);

        // The context is shared by the whole table, so the effects of the previous row have to go
        // first.
        context.effects.clear();
        // A borrowed pointer: copy still owns the message and must stay alive through Apply.
        auto* copied = dynamic_cast<GNPlayerAction*>(copy.Get());
        ASSERT_NE(copied, nullptr);
        // The player is carried as a reference and resolved again to the same object, not
        // duplicated with the action.
        EXPECT_EQ(copied->GetPlayer(), context.local);
        copied->Apply();
        EXPECT_EQ(context.effects, c.effects);
    }
}

TEST(GNActionTest, EveryShortenedActionIsRefusedWhole)
{
    NetTestGameContext context;
    for (const ActionCase& c : ActionCases()) {
        SCOPED_TRACE(c.name);
        // Tries each proper prefix, from no bytes up to one byte less than the full message. The
        // full length is left out because it reads well. The cuts fall inside the header as well
        // as inside the fields, so a check at field borders alone would not pass.
        for (std::size_t length = 0; length < c.expected.size(); ++length) {
            const Bytes cut(c.expected.begin(), c.expected.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_THROW(Read(cut), NetException) << "length " << length;
        }
    }
}

TEST(GNActionTest, ReportOfAnotherPlayerHasNoBeepAndUnknownForceIsSkipped)
{
    NetTestGameContext context;
    GNSendLocationAdjustedReportAction report;
    report.SetPlayer(context.other);
    report.SetForceID(3);
    report.Apply();
    // The same report from the local player also records a beep. The trailing 0 is the flag, which
    // was not set here.
    EXPECT_EQ(context.effects, std::vector<std::string>{"adjusted player4 3 0"});

    context.effects.clear();
    GNSendTargetOutOfRangeReportAction unknown;
    unknown.SetPlayerToLocal();
    // The context knows no force 999, so the report is dropped along with its beep, although the
    // player is the local one.
    unknown.SetForceID(999);
    unknown.Apply();
    EXPECT_TRUE(context.effects.empty());
}

TEST(GNActionTest, NullPlayerTravelsAsMinus255AndAppliesNothing)
{
    NetTestGameContext context;
    GNOfferSurrenderAction action;
    // A null reference still takes two values, -255 for the class and -1 for the object, so the
    // message keeps its length and the reader needs no special case for it.
    EXPECT_EQ(Write(action), Le32({106, 0xFEEDCAFF, -255, -1}));
    CPtr<NetMessage> copy = CopyMessage(action, GNMessageRoles::Actions());
    static_cast<GNAction*>(copy.Get())->Apply();
    EXPECT_TRUE(context.effects.empty());
}

TEST(GNActionTest, BadFieldsAreRefused)
{
    NetTestGameContext context;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each case breaks one field of an otherwise readable message. The player reference names
    // class 92 where 77 is expected, and the staff level is 2 where the table's valid case uses 1.
    // The last length case promises 12 plan bytes but only 8 follow. The lengths have to be
    // checked before they are used, since a negative or huge one comes straight from the peer.
    const Case cases[] = {
        {"player reference of a force", Concat({Le32({106, 0xFEEDCAFF, 92, 3})})},
        {"staff support level 2", Concat({ActionHeader(102), {0x02}})},
        {"plan length above its limit", Concat({ActionHeader(104), Le32({GNSendOrdersAction::kMaxPlanBytes + 1})})},
        {"negative plan length", Concat({ActionHeader(104), Le32({-1})})},
        {"plan length past the message's end", Concat({ActionHeader(104), Le32({12, 2, 7})})},
        {"wrong marker", Le32({106, 0xFEEDCAFE, 77, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(c.bytes), NetDataErrorException);
    }
}

TEST(GNActionTest, ActionsRoleRefusesEverythingButActions)
{
    NetTestGameContext context;
    // Only the class ID and marker are given. The exception type shows that the role turned the
    // class away, not that the message ran out of bytes.
    for (std::int32_t id : {1, 100, 101}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(Read(Le32({id, 0xFEEDCAFF})), NetUnexpectedMessageException);
    }
}

TEST(GNActionTest, OrdersTravelAsBytesWithoutAGameAndApplyNothingWhereNoPlanCanBeMade)
{
    // Writing, reading and relaying an order needs no plan: only the game
    // that applies it reads the bytes.
    NetTestGameContext context;
    context.canMakePlans = false;
    const Bytes bytes = Concat({ActionHeader(104), Le32({12, 2, 7, 9})});
    CPtr<NetMessage> message = Read(bytes);
    auto* orders = dynamic_cast<GNSendOrdersAction*>(message.Get());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(Write(*orders), bytes);
    // With plan making switched off in the context there is no object to read into, so the result
    // is null while the stored bytes remain intact.
    EXPECT_FALSE(orders->ReadPlan());
    orders->Apply();
    EXPECT_TRUE(context.effects.empty());
}

TEST(GNActionTest, OrdersWhosePlanBytesAreNotExactlyOnePlanApplyNothing)
{
    NetTestGameContext context;
    struct Case {
        const char* name;
        Bytes plan;
    };
    // The outer length is correct in all four, so reading the message succeeds and the fault
    // appears only when the plan is decoded. {2, 7} promises two numbers and holds one; {1, 7, 9}
    // ends after 7 with four bytes unread.
    const Case cases[] = {
        {"no bytes", {}},
        {"cut inside the plan", Le32({2, 7})},
        {"bytes left after the plan", Le32({1, 7, 9})},
        {"a count above the plan's own limit", Le32({NetTestPlan::kMaxNumbers + 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t length = static_cast<std::int32_t>(c.plan.size());
        CPtr<NetMessage> message = Read(Concat({ActionHeader(104), Le32({length}), c.plan}));
        auto* orders = dynamic_cast<GNSendOrdersAction*>(message.Get());
        ASSERT_NE(orders, nullptr);
        EXPECT_FALSE(orders->ReadPlan());
        // Cleared before Apply so that the check below speaks for this case alone.
        context.effects.clear();
        orders->Apply();
        EXPECT_TRUE(context.effects.empty());
    }
}

TEST(GNActionTest, APlanLongerThanAMessageMayCarryIsRefusedWhenTheOrdersAreMade)
{
    NetTestGameContext context;
    NetTestPlan fits;
    fits.numbers = {1};
    GNSendOrdersAction action;
    action.SetPlan(fits);
    // A plan whose form runs over the limit is refused, the bytes kept stay.
    class LongPlan final : public GNPlanPayload
    {
    public:
        void Serialize(CPodArchive& archive) override
        {
            // One byte over the limit, the smallest size that has to be refused.
            std::vector<std::uint8_t> bytes(GNSendOrdersAction::kMaxPlanBytes + 1, 0);
            archive.Transfer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        }
    } tooLong;
    EXPECT_THROW(action.SetPlan(tooLong), NetDataErrorException);
    // The plan set first is still there: count 1, then the number 1. SetPlan must therefore not
    // replace its bytes until the new form has passed the limit.
    EXPECT_EQ(action.GetPlanBytes(), Le32({1, 1}));
}

TEST(GNActionTest, UnresolvedPlayerReadsAsNull)
{
    NetTestGameContext context;
    // Class 77 is right but no player has object 42. That is no data error: the message is read
    // and its player is null, unlike a reference of the wrong class, which throws.
    CPtr<NetMessage> message = Read(Le32({107, 0xFEEDCAFF, 77, 42}));
    EXPECT_EQ(static_cast<GNPlayerAction*>(message.Get())->GetPlayer(), nullptr);
}
