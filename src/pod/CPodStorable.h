#pragma once

class CPodArchive;

// Root of every value and record that can be written to and read from an archive.
// One Serialize serves both directions so that the two can never drift apart.
class CPodStorable
{
public:
    // Writes or reads the value according to the archive's direction.
    virtual void Serialize(CPodArchive& archive);

protected:
    CPodStorable() = default;
    CPodStorable(const CPodStorable&) = default;
    CPodStorable& operator=(const CPodStorable&) = default;
    // Values are never deleted through this base; persistent objects go through
    // CReferenceCounter's virtual destructor.
    ~CPodStorable() = default;
};
