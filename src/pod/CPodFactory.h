#pragma once

class CPodPersistent;

// Makes empty instances of one persistent class for its class descriptor.
class CPodFactory
{
public:
    virtual ~CPodFactory() = default;
    // A new, empty instance, or null for an abstract class.
    virtual CPodPersistent* Create() = 0;
};
