#pragma once

// A small kind of allocation for the framework's tests: forces-to-tasks
// requirements whose coverage the test sets, suitabilities the test lays out
// force by force, and a log of the slots the framework calls.

#include "allocation/ScenAllocation.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenFTTSuitability.h"

#include <functional>
#include <string>
#include <vector>

// Coverage: a base the test sets plus a share for each assigned resource.
class TestRequirement final : public ScenFTTAllocationRequirement
{
public:
    CPodFloat GetCoverage() const override
    {
        return coverage + perResource * static_cast<std::int32_t>(GetAssigned().size());
    }
    void Review() override
    {
        reviewedAssigned.push_back(static_cast<std::int32_t>(GetAssigned().size()));
        if (log != nullptr)
            log->push_back("review");
    }
    void Apply() override
    {
        if (log != nullptr)
            log->push_back("apply");
    }
    void FinishBridging(bool mark) override
    {
        if (log != nullptr)
            log->push_back(std::string("bridging ") + (mark ? "marked" : "unmarked"));
    }
    void FinishLineRole(bool mark) override
    {
        if (log != nullptr)
            log->push_back(std::string("line ") + (mark ? "marked" : "unmarked"));
    }

    CPodFloat coverage;
    CPodFloat perResource;
    // The assigned count at each Review, one entry a preference pass.
    std::vector<std::int32_t> reviewedAssigned;
    std::vector<std::string>* log = nullptr;
};

class TestAllocation final : public ScenAllocation
{
public:
    bool CreateRequirements() override
    {
        Log("create requirements");
        return true;
    }
    void ComputeSuitabilities() override
    {
        Log("suitabilities");
        if (computeSuitabilities)
            computeSuitabilities(*this);
    }
    void PreAssign() override
    {
        Log("pre-assign");
        if (preAssign)
            preAssign(*this);
    }
    void BeforeAllocate() override { Log("before allocate"); }
    void Allocate() override
    {
        Log("allocate");
        ScenAllocation::Allocate();
    }
    void FinishAllocation() override { Log("finish"); }
    void CompleteRun() override { Log("complete"); }
    bool IsForcesToTasks() const override { return true; }
    void OnResourceMoved(ScenAllocationResource& resource) override { moved.push_back(&resource); }

    void Log(const char* step)
    {
        if (log != nullptr)
            log->push_back(step);
    }

    std::function<void(TestAllocation&)> computeSuitabilities;
    std::function<void(TestAllocation&)> preAssign;
    std::vector<ScenAllocationResource*> moved;
    std::vector<std::string>* log = nullptr;
};

// What one suitability of a resource says, in the order of its list.
struct TestChoice
{
    TestChoice(ScenAllocationRequirement* forRequirement, CPodFloat withScore = CPodFloat(), bool isFeasible = true,
               bool isConnected = true, bool isConnectedByVariant2 = true)
        : requirement(forRequirement), score(withScore), feasible(isFeasible), connected(isConnected),
          connectedByVariant2(isConnectedByVariant2)
    {
    }

    ScenAllocationRequirement* requirement;
    CPodFloat score;
    bool feasible;
    bool connected;
    bool connectedByVariant2;
};

// Gives the resource the suitabilities, in the order given.
inline std::vector<ScenFTTSuitability*> TestGiveChoices(ScenAllocationStore& store, ScenAllocationResource& resource,
                                                        const std::vector<TestChoice>& choices)
{
    std::vector<ScenFTTSuitability*> made;
    for (const TestChoice& choice : choices) {
        ScenFTTSuitability* suitability = store.Create<ScenFTTSuitability>();
        suitability->SetRequirement(choice.requirement);
        suitability->SetScore(choice.score);
        suitability->SetFeasible(choice.feasible);
        suitability->SetConnected(choice.connected);
        suitability->SetConnectedByVariant2(choice.connectedByVariant2);
        resource.AddSuitability(suitability);
        made.push_back(suitability);
    }
    return made;
}
