#pragma once
// The junk-file patterns.
#include <string>

#include "settings/collection.h"
#include "settings/persistent.h"

class TGarbage : public TPersistent {
public:
    std::string GarbageName; // file name or extension with the wildcards * and ?
    bool Ifclean = false;    // the pattern is in use
    std::string Memo;        // description shown beside the pattern

    std::string ClassName() const override { return "TGarbage"; }
    const PropertyTable& Properties() const override;
};

// The scan walks the patterns in this order.
using TGarbages = TCollection<TGarbage>;
