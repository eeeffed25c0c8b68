/*
 * Looks up a key in one shared catalogue and fills its markers, first noting the key in the
 * caller's set while tracking is on; null ends tracking.
 */
#include "guide_texts.h"

#include "texts/textfill.h"

namespace tw::guide {

namespace {
std::set<std::string> *g_tracked = nullptr;
}

const tw::texts::Catalogue &catalogue()
{
    return tw::texts::Catalogue::Shared(QStringLiteral(":/texts/guide.json"));
}

void trackKeys(std::set<std::string> *keys) { g_tracked = keys; }

std::string T(const std::string &key, std::initializer_list<std::string> values)
{
    if (g_tracked)
        g_tracked->insert(key);
    return tw::texts::Fill(catalogue().Get(key), values);
}

} // namespace tw::guide
