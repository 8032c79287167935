/*
 * Looks texts up by index in one heap-allocated catalog, which therefore stays usable while static
 * objects are destroyed.
 */
#include "ui/core/MessageCatalog.h"

MessageCatalog& MessageCatalog::instance() {
    static MessageCatalog* catalog = new MessageCatalog;
    return *catalog;
}

QString MessageCatalog::text(MsgId id) {
    return instance().entries_[id];
}

MessageCatalog::MessageCatalog() = default;
