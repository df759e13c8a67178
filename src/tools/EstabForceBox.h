#pragma once

#include "frontend/DragDrop.h"
#include "pod/CPtr.h"

#include <QLabel>

class DataExchange;
class EstabForce;
class EstabService;

// The establishment name of a unit. It could take an establishment of its
// service dropped onto it; as made it refuses every drop.
class EstabForceBox final : public QLabel, public DragDrop::Target
{
public:
    // What a drop tells the dialog, with the box's id.
    static constexpr std::int32_t kDroppedCode = 2;

    explicit EstabForceBox(QWidget* parent = nullptr);
    ~EstabForceBox() override;

    EstabForce* GetEstab() const { return m_estab.Get(); }
    void SetEstab(EstabForce* estab);
    // Whether the establishment belongs to the box's service.
    virtual bool AcceptsEstab(EstabForce* estab) const;
    bool IsHighlighted() const noexcept { return m_highlight; }
    void SetRefuseDrops(bool refuse) { m_refuseDrops = refuse; }

    bool DragOver(DragDrop::Object*& object) override;
    void DragLeave(DragDrop::Object*& object) override;
    void Drop(DragDrop::Object*& object) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPtr<EstabService> m_service;
    CPtr<EstabForce> m_estab;
    bool m_refuseDrops = true;
    bool m_highlight = false;
};

// A dragged establishment record.
class EstabDragObject final : public DragDrop::Object
{
public:
    explicit EstabDragObject(EstabForce* estab) : m_estab(estab) {}
    EstabForce* GetEstab() const noexcept { return m_estab; }

private:
    EstabForce* m_estab;
};

void DDX_EstabForce(DataExchange& exchange, std::int32_t id, CPtr<EstabForce>& estab);
