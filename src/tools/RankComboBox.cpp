/*
 * Lists a service's ranks in rank order, so that an entry's index is the rank itself, and ties the
 * selection to a page's rank value.
 */
#include "tools/RankComboBox.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "frontend/DataExchange.h"

RankComboBox::RankComboBox(QWidget* parent) : QComboBox(parent) {}

RankComboBox::~RankComboBox() = default;

void RankComboBox::Fill(EstabService* service, std::int32_t rank)
{
    // The list is rebuilt only for a different service; the same one just gets a new selection.
    if (service != m_service.Get()) {
        m_service = service;
        clear();
        if (service != nullptr) {
            for (std::int32_t index = 0; index < service->GetRankCount(); ++index)
                addItem(QString::fromLatin1(service->GetRankName(index)));
            setCurrentIndex(0);
        }
    }
    // A rank outside the list selects nothing: with five ranks, 4 is the last entry and 5 gives
    // -1.
    setCurrentIndex(m_service.Get() != nullptr && rank >= 0 && rank < count() ? rank : -1);
}

void DDX_Rank(DataExchange& exchange, std::int32_t id, EstabForce* estab, std::int32_t& rank)
{
    auto* combo = exchange.GetControl<RankComboBox>(id);
    if (combo == nullptr)
        return;
    if (exchange.IsSaving())
        rank = combo->GetRank();
    else
        combo->Fill(estab != nullptr ? estab->GetService() : nullptr, rank);
}
