#pragma once

#include "pod/CPtr.h"

#include <QComboBox>

#include <cstdint>

class DataExchange;
class EstabForce;
class EstabService;

// The ranks of a service, one of which is the commander's.
class RankComboBox final : public QComboBox
{
public:
    explicit RankComboBox(QWidget* parent = nullptr);
    ~RankComboBox() override;

    // Lists the service's ranks when it is not the one listed already, then
    // selects the rank (nothing without a service).
    void Fill(EstabService* service, std::int32_t rank);
    // The selected rank; -1 when none is.
    std::int32_t GetRank() const { return currentIndex(); }
    EstabService* GetService() const { return m_service.Get(); }

private:
    CPtr<EstabService> m_service;
};

// Loads the ranks of the establishment's service and selects the rank;
// saves the selected rank.
void DDX_Rank(DataExchange& exchange, std::int32_t id, EstabForce* estab, std::int32_t& rank);
