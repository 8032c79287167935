#pragma once

#include <QString>

class QTranslator;

// The number of a user-visible text, from 0 to MessageCatalog::kCount - 1.
using MsgId = int;

// The process-wide catalog of user-visible texts, translated into the user's language.
// Filled once, at the first request, on the user interface thread (after the application
// object exists and before any other thread asks); read-only afterwards, so later changes
// of the installed translators do not change it.
class MessageCatalog {
public:
    static constexpr int kCount = 262;

    // Where an entry comes from: its translation context (null for the fixed symbols 0 to 2,
    // which are not translated) and its English source text in UTF-8.
    struct Source {
        const char* context;
        const char* text;
    };

    // Returns the catalog, creating and filling it at the first call (never destroyed).
    static MessageCatalog& instance();
    // Returns a copy of entry id; the first call fills the catalog. id is not range-checked.
    static QString text(MsgId id);
    // The context and source text of entry id (0 to kCount - 1).
    static Source source(MsgId id);

    // Loads the catalog of prefix for the language from dataDir, trying in turn
    // "<prefix>_<language>.qm", "<prefix>_<code>_<CODE>.qm" and the first loadable file that
    // matches "<prefix>_<code>*.qm" (each with QTranslator's own shortening of the name).
    // Returns the installed translator, owned by the application object, or null when
    // nothing with translations was found (then no translator stays installed).
    static QTranslator* installTranslator(const QString& dataDir, const QString& prefix,
                                          const QString& language, const QString& code);

private:
    MessageCatalog();
    MessageCatalog(const MessageCatalog&) = delete;
    MessageCatalog& operator=(const MessageCatalog&) = delete;

    static void loadTranslators();
    void fill();

    QString entries_[kCount];
};
