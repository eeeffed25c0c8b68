/*
 * Turns a JSON object into a sorted map from key to text and keeps one such map per path. Shared()
 * calls Load() on the first request for a path and hands out the same object afterwards, while a
 * direct Load() gives the caller its own. The lookups only read the map, which is complete once
 * Load() returns.
 */
#include "catalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tw::texts {

Catalogue Catalogue::Load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("text catalogue not found: " + path.toStdString());
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("text catalogue unreadable: " + path.toStdString() + ": " +
                                 err.errorString().toStdString());
    Catalogue c;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        std::string text;
        if (it->isString()) {
            text = it->toString().toStdString();
        } else if (it->isArray()) {
            // The pieces join in array order: ["ab", "cd"] gives "abcd", and an empty array gives
            // an empty text.
            for (const auto &piece : it->toArray()) {
                if (!piece.isString())
                    throw std::runtime_error("text catalogue entry is not text: " + it.key().toStdString());
                text += piece.toString().toStdString();
            }
        } else {
            throw std::runtime_error("text catalogue entry is not text: " + it.key().toStdString());
        }
        c.texts_.emplace(it.key().toStdString(), std::move(text));
    }
    return c;
}

const Catalogue &Catalogue::Shared(const QString &path)
{
    static std::mutex m;
    static std::map<QString, std::unique_ptr<Catalogue>> loaded;
    // Held through the load as well, so two threads asking for one path cannot both fill its slot.
    std::lock_guard<std::mutex> lock(m);
    auto &slot = loaded[path];
    // A load that throws leaves the slot null, so the next call for that path tries again.
    if (!slot)
        slot = std::make_unique<Catalogue>(Load(path));
    return *slot;
}

bool Catalogue::Has(const std::string &key) const
{
    return texts_.count(key) != 0;
}

const std::string &Catalogue::Get(const std::string &key) const
{
    const auto it = texts_.find(key);
    if (it == texts_.end())
        throw std::out_of_range("no text named " + key);
    return it->second;
}

std::vector<std::string> Catalogue::Keys() const
{
    std::vector<std::string> keys;
    keys.reserve(texts_.size());
    for (const auto &[k, v] : texts_)
        keys.push_back(k);
    return keys;
}

} // namespace tw::texts
