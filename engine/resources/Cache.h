#pragma once
// Loaded resources of one kind by name: each loads once and is shared until the cache forgets it.
// The engine keeps one per kind (see Assets).

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace topbin {

template <class V> class Cache {
public:
    /// The cached value of `key`, or nullptr.
    V* find(std::string_view key) {
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : &it->second;
    }
    /// Stores `value` under `key`, replacing what was there.
    V& put(std::string_view key, V value) {
        return items_.insert_or_assign(std::string(key), std::move(value)).first->second;
    }
    /// The cached value, or the one `load()` makes, stored first. `load` may use this cache.
    template <class Load> V& get(std::string_view key, Load&& load) {
        if (V* v = find(key)) return *v;
        V made = load();
        return put(key, std::move(made));
    }
    void erase(std::string_view key) {
        if (auto it = items_.find(key); it != items_.end()) items_.erase(it);
    }
    template <class Pred> void eraseIf(Pred&& pred) {
        std::erase_if(items_, [&](const auto& kv) { return pred(kv.second); });
    }
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        out.reserve(items_.size());
        for (const auto& kv : items_)
            out.push_back(kv.first);
        return out;
    }

private:
    std::map<std::string, V, std::less<>> items_;
};

} // namespace topbin
