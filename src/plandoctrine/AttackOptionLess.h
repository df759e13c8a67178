#pragma once

class AttackOption;

// Orders attack options best first: viable ones before rejected ones; among
// viable ones the higher score first, equal scores by the lower index; among
// rejected ones by the lower index. Indexes differ within a list, so the
// order is total and any sort gives the same result.
struct AttackOptionLess
{
    bool operator()(const AttackOption& a, const AttackOption& b) const;
};
