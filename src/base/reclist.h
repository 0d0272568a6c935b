// reclist<T>: the global list of a record type's live records.
//
// The list owns its records (through shared_ptr, so an owner that must keep a
// record past a frame can share it) and keeps them in the order they were
// added. Freeing a record is safe at any moment, including during a walk of
// this list, a walk of another list, or several nested walks:
//
//  - free() unlinks the record at once: lookups (get, live, share), size()
//    and every walk, the running ones included, no longer see it;
//  - its memory stays valid while any walk of any reclist is running, so a
//    walk that is looking at it, or a caller further up holding a T* it took
//    from this or another list, can still read it; the list lets go of it when
//    the outermost of all running walks ends (or at once when no walk runs);
//  - the record itself is destroyed when its last shared owner lets go, and
//    always after the list is consistent again, so a destructor may use the
//    list.
//
// A walk visits the live records in order, including records added during the
// walk. Records with an `int id` member are also found by id; the id must not
// change while the record is listed, and ids are unique within a list (a
// second record added with a listed id takes over the lookup).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

template <class T>
concept has_record_id = requires(const T& t) {
    { t.id } -> std::convertible_to<int>;
};

// What all lists share: the count of running walks and the lists that wait
// for those walks to end before they let go of their freed records.
class reclistbase {
  public:
    reclistbase() = default;
    reclistbase(const reclistbase&) = delete;
    reclistbase& operator=(const reclistbase&) = delete;

    // Whether a walk of any list is running.
    static bool anywalking() { return walks > 0; }

  protected:
    ~reclistbase() {
        for (size_t i = 0; i < waiting.size(); ++i)
            if (waiting[i] == this) {
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    virtual void compact() = 0;
    void queue() {
        if (queued) return;
        queued = true;
        waiting.push_back(this);
    }
    static void beginwalk() { ++walks; }
    static void endwalk() {
        if (--walks == 0) flush();
    }
    static bool canerase() { return walks == 0; }

  private:
    // One list at a time, taken out of the queue first, so that records whose
    // destructors free, add or walk can do so.
    static void flush() {
        while (walks == 0 && !waiting.empty()) {
            reclistbase* l = waiting.back();
            waiting.pop_back();
            l->queued = false;
            l->compact();
        }
    }
    static inline int walks = 0;
    static inline std::vector<reclistbase*> waiting;
    bool queued = false;
};

template <class T> class reclist final : public reclistbase {
  public:
    using ptr = std::shared_ptr<T>;

    reclist() = default;
    ~reclist() = default;

    // Appends the record (a record already listed stays where it is) and returns it.
    T& add(ptr rec) {
        T* raw = rec.get();
        if (auto w = where.find(raw); w != where.end()) return *raw;
        nodes.push_back(node{std::move(rec), false});
        ++changes_;
        auto it = std::prev(nodes.end());
        where.emplace(raw, it);
        if constexpr (has_record_id<T>) byid[static_cast<int>(raw->id)] = it;
        ++count;
        return *raw;
    }
    template <class... A> T& make(A&&... args) { return add(std::make_shared<T>(std::forward<A>(args)...)); }

    // Unlinks the record; false when it is not listed (null, freed before, or another list's).
    bool free(const T* rec) {
        auto w = where.find(rec);
        if (w == where.end()) return false;
        ++changes_;
        auto it = w->second;
        unlink(it, w);
        std::list<node> gone; // destroyed at the end of this call, with the list consistent
        if (canerase()) {
            gone.splice(gone.end(), nodes, it);
        } else {
            ++pending;
            queue();
        }
        return true;
    }

    // Unlinks every record.
    void freeall() {
        ++changes_;
        std::list<node> gone;
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            if (!it->dead) {
                it->dead = true;
                ++pending;
            }
        where.clear();
        if constexpr (has_record_id<T>) byid.clear();
        count = 0;
        if (canerase()) {
            gone.splice(gone.end(), nodes);
            pending = 0;
        } else if (pending > 0) {
            queue();
        }
    }

    // The live record with this id, or null.
    T* get(int id) const requires has_record_id<T> {
        auto b = byid.find(id);
        return b == byid.end() ? nullptr : b->second->rec.get();
    }

    bool live(const T* rec) const { return where.count(rec) != 0; }
    // The list's shared owner of a live record, null otherwise.
    ptr share(const T* rec) const {
        auto w = where.find(rec);
        return w == where.end() ? nullptr : w->second->rec;
    }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Grows with every add and free: an index built over the list is
    // current while this is what it was at the build.
    uint64_t changes() const { return changes_; }

    // Calls f(T&) for each live record in order. When f returns bool, false
    // stops the walk. f may add and free records of this and other lists.
    template <class F> void each(F&& f) {
        walkguard guard(*this);
        for (auto it = nodes.begin(); it != nodes.end(); ++it) {
            if (it->dead) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<F&, T&>, bool>) {
                if (!f(*it->rec)) break;
            } else {
                f(*it->rec);
            }
        }
    }

    // Whether a walk of this list is running.
    bool walking() const { return depth > 0; }

  private:
    struct node {
        ptr rec;
        bool dead;
    };
    using iter = typename std::list<node>::iterator;

    struct walkguard {
        explicit walkguard(reclist& l) : list(l) {
            ++list.depth;
            beginwalk();
        }
        ~walkguard() {
            --list.depth;
            endwalk();
        }
        walkguard(const walkguard&) = delete;
        walkguard& operator=(const walkguard&) = delete;
        reclist& list;
    };

    void unlink(iter it, typename std::unordered_map<const T*, iter>::iterator w) {
        it->dead = true;
        where.erase(w);
        if constexpr (has_record_id<T>) {
            auto b = byid.find(static_cast<int>(it->rec->id));
            if (b != byid.end() && b->second == it) byid.erase(b);
        }
        --count;
    }

    // Erases the nodes of records freed during walks.
    void compact() override {
        std::list<node> gone;
        for (auto it = nodes.begin(); it != nodes.end();) {
            auto next = std::next(it);
            if (it->dead) gone.splice(gone.end(), nodes, it);
            it = next;
        }
        pending = 0;
    }

    std::list<node> nodes;
    std::unordered_map<const T*, iter> where;
    std::unordered_map<int, iter> byid; // used only for records with an id
    size_t count = 0;
    uint64_t changes_ = 0;
    size_t pending = 0; // dead nodes waiting for the walks to end
    int depth = 0;      // running walks of this list
};

} // namespace fw
