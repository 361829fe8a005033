/*
 * Publishes a junk-file pattern's name, in-use flag and description, in that order, for the
 * property streams.
 */
#include "settings/garbages.h"

const PropertyTable& TGarbage::Properties() const {
    static const PropertyTable table = {
        Published("GarbageName", &TGarbage::GarbageName),
        Published("Ifclean", &TGarbage::Ifclean),
        Published("Memo", &TGarbage::Memo),
    };
    return table;
}
