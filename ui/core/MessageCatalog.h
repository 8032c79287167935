#pragma once

#include <QString>

class QTranslator;

// The number of a user-visible text, from 0 to MessageCatalog::kCount - 1.
using MsgId = int;

// The process-wide catalog of user-visible texts, translated into the user's language.
// Filled once, at the first request, on the user interface thread; read-only afterwards.
class MessageCatalog {
public:
    static constexpr int kCount = 262;

    // Returns the catalog, creating and filling it at the first call (never destroyed).
    static MessageCatalog& instance();
    // Returns a copy of entry id; the first call fills the catalog. id is not range-checked.
    static QString text(MsgId id);

private:
    MessageCatalog();
    MessageCatalog(const MessageCatalog&) = delete;
    MessageCatalog& operator=(const MessageCatalog&) = delete;

    QString entries_[kCount];
};
