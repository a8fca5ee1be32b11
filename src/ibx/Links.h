#pragma once

#include <algorithm>
#include <vector>

namespace ibx {

// A query or statement that runs on a connection and a transaction; they close it
// before they end. Closing must not throw.
class DataSetLink {
public:
    virtual void CloseForEnd() noexcept = 0;

protected:
    ~DataSetLink() = default;
};

// The components one component is linked with (its transactions, queries, data
// sources, views): each at most once, in the order they came. A walk that calls
// them goes over a copy, since a callee may leave the list meanwhile.
template <class T>
class LinkList {
public:
    void Add(T* item)
    {
        if (std::find(items_.begin(), items_.end(), item) == items_.end())
            items_.push_back(item);
    }
    void Remove(T* item) noexcept { std::erase(items_, item); }

    std::vector<T*> Copy() const { return items_; }
    auto begin() const noexcept { return items_.cbegin(); }
    auto end() const noexcept { return items_.cend(); }

private:
    std::vector<T*> items_;
};

} // namespace ibx
