#pragma once
// One read-only view of a parsed JSON value over two parsers, so that the request reading is
// written once. simdjson reads every line; nlohmann's parser rereads only a line that simdjson's
// view gives up on, and its view decides the answer there (its error texts are the program's).

#include <simdjson.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillor::hand_tool {

class NlohmannView {
  public:
    explicit NlohmannView(const nlohmann::json& v) : v_(&v) {}
    bool isObject() const { return v_->is_object(); }
    bool isArray() const { return v_->is_array(); }
    bool isInteger() const { return v_->is_number_integer(); }
    bool isBool() const { return v_->is_boolean(); }
    bool isString() const { return v_->is_string(); }
    long long integer() const { return v_->get<long long>(); }
    bool boolean() const { return v_->get<bool>(); }
    std::string_view string() const { return v_->get_ref<const std::string&>(); }
    std::size_t size() const { return v_->size(); }
    NlohmannView operator[](std::size_t i) const { return NlohmannView((*v_)[i]); }
    std::optional<NlohmannView> field(const char* key) const {
        const auto it = v_->find(key);
        if (it == v_->end()) return std::nullopt;
        return NlohmannView(*it);
    }
    template <typename F>
    void forEach(F f) const {
        for (const nlohmann::json& e : *v_)
            f(NlohmannView(e));
    }
    std::string dump() const { return v_->dump(); }

  private:
    const nlohmann::json* v_;
};

// Thrown where the simdjson view cannot promise the answer nlohmann's would give.
struct GiveUp : std::runtime_error {
    GiveUp() : std::runtime_error("reread the line") {}
};

// The members of one object in a flat list, so that looking a key up does not walk the parsed
// document again. Kept from line to line.
struct ObjectIndex {
    std::vector<std::pair<std::string_view, simdjson::dom::element>> members;
};

class SimdView {
  public:
    explicit SimdView(simdjson::dom::element v) : v_(v) {}
    // A view of an object whose members `index` lists (filled here).
    SimdView(simdjson::dom::element v, ObjectIndex& index) : v_(v), index_(&index) {
        index.members.clear();
        if (v.is_object())
            for (const auto& [k, value] : take(v.get_object()))
                index.members.emplace_back(k, value);
    }
    bool isObject() const { return v_.is_object(); }
    bool isArray() const { return v_.is_array(); }
    // An integer beyond int64 is read differently by the two parsers: leave it to nlohmann.
    bool isInteger() const {
        if (v_.is_uint64() && !v_.is_int64()) throw GiveUp();
        return v_.is_int64();
    }
    bool isBool() const { return v_.is_bool(); }
    bool isString() const { return v_.is_string(); }
    long long integer() const { return take(v_.get_int64()); }
    bool boolean() const { return take(v_.get_bool()); }
    std::string_view string() const { return take(v_.get_string()); }
    std::size_t size() const { return take(v_.get_array()).size(); }
    SimdView operator[](std::size_t i) const { return SimdView(take(v_.at(i))); }
    // A key given twice is read as its last value by nlohmann and as its first here.
    std::optional<SimdView> field(std::string_view key) const {
        std::optional<SimdView> found;
        auto match = [&](std::string_view k, simdjson::dom::element value) {
            if (k != key) return;
            if (found) throw GiveUp();
            found = SimdView(value);
        };
        if (index_) {
            for (const auto& [k, value] : index_->members)
                match(k, value);
        } else {
            for (const auto& [k, value] : take(v_.get_object()))
                match(k, value);
        }
        return found;
    }
    template <typename F>
    void forEach(F f) const {
        for (simdjson::dom::element e : take(v_.get_array()))
            f(SimdView(e));
    }
    std::string dump() const { throw GiveUp(); }

  private:
    template <typename T>
    static T take(simdjson::simdjson_result<T> r) {
        T value;
        if (std::move(r).get(value) != simdjson::SUCCESS) throw GiveUp();
        return value;
    }
    simdjson::dom::element v_;
    const ObjectIndex* index_ = nullptr;
};

}  // namespace quillor::hand_tool
