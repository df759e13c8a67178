#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>

class CPodArchive;
class CPodClass;
class FPImage;
class ScenRealForce;

// The person at the head of a unit: name, rank, biography, portrait and five
// personal ratings (fractions 0..1) that morale, readiness, planning times and
// task reassessment read. Setters mark the commander modified; it sends no
// notifications.
class ScenCommander : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCommander; }
    static constexpr const char* GetStaticClassName() { return "ScenCommander"; }

    // The editor's placeholder biography; loading it gives an empty text.
    static constexpr const char* kDefaultBioText = "No Commander Bio available.";

    ScenCommander();
    ~ScenCommander() override;

    // name, rank, second name, biography, force, the five ratings, portrait.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Takes the commander out of its database.
    virtual void Delete();

    const std::string& GetName() const noexcept { return m_name; }
    void SetName(const char* name);
    std::int32_t GetRank() const noexcept { return m_rank; }
    void SetRank(std::int32_t rank);
    const std::string& GetSecondName() const noexcept { return m_secondName; }
    void SetSecondName(const char* name);
    const std::string& GetBio() const noexcept { return m_bio; }
    void SetBio(const char* bio);
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    FPImage* GetPortrait() const;
    void SetPortrait(FPImage* portrait);

    CPodFloat GetLeadership() const noexcept { return m_leadership; }
    void SetLeadership(CPodFloat value);
    CPodFloat GetAggression() const noexcept { return m_aggression; }
    void SetAggression(CPodFloat value);
    CPodFloat GetDetermination() const noexcept { return m_determination; }
    void SetDetermination(CPodFloat value);
    CPodFloat GetEfficiency() const noexcept { return m_efficiency; }
    void SetEfficiency(CPodFloat value);
    CPodFloat GetJudgement() const noexcept { return m_judgement; }
    void SetJudgement(CPodFloat value);

    // The rank's name among the ranks of the force's service; a rank past the
    // end of the list (a negative one too) names the last rank. Without a
    // force, a service or any rank names the answer is "".
    std::string GetRankName() const;

private:
    std::string m_name;
    std::int32_t m_rank = 0;
    std::string m_secondName;
    std::string m_bio;
    CPodIDPtr<ScenRealForce> m_force;
    CPodFloat m_leadership = CPodFloat(0.5);
    CPodFloat m_aggression = CPodFloat(0.5);
    CPodFloat m_determination = CPodFloat(0.5);
    CPodFloat m_efficiency = CPodFloat(0.5);
    CPodFloat m_judgement = CPodFloat(0.5);
    CPodIDPtr<FPImage> m_portrait;
};
