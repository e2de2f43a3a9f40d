#pragma once
// SharedList<T>: a list that copies by reference. Copying the record that
// holds it (the wall's copy of a level's idle effects) gives the same list
// object, so an edit of the source's targets shows in every copy, as the
// level settings' target lists do for the walls that took them.
//
// Authored as a plain JSON array. Cloning an object (Instantiate) gives the
// clone a list of its own, like any other authored value of a new object.
// Main thread only.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Fields.h"

template <typename T>
class SharedList {
public:
    SharedList() : items_(std::make_shared<std::vector<T>>()) {}
    SharedList(std::initializer_list<T> items) : items_(std::make_shared<std::vector<T>>(items)) {}

    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    T& operator[](std::size_t i) { return (*items_)[i]; }
    auto begin() const { return items_->cbegin(); }
    auto end() const { return items_->cend(); }
    void push_back(T value) { items_->push_back(std::move(value)); }
    void clear() { items_->clear(); }

    std::vector<T>& items() { return *items_; }
    const std::vector<T>& items() const { return *items_; }
    // True when both name the same list object (not merely equal contents).
    bool SharesWith(const SharedList& other) const { return items_ == other.items_; }

private:
    std::shared_ptr<std::vector<T>> items_;
};

template <typename T>
struct engine::FieldCodec<SharedList<T>> {
    static std::string Name() { return FieldCodec<std::vector<T>>::Name(); }
    static void Read(SharedList<T>& out, const json& v, LoadContext& ctx) {
        // A fresh list: authored content never writes into a list another
        // record already holds.
        SharedList<T> fresh;
        FieldCodec<std::vector<T>>::Read(fresh.items(), v, ctx);
        out = std::move(fresh);
    }
    static void Copy(const SharedList<T>& s, SharedList<T>& d, CloneContext& ctx) {
        SharedList<T> fresh;
        FieldCodec<std::vector<T>>::Copy(s.items(), fresh.items(), ctx);
        d = std::move(fresh);
    }
};
