// How the script API's query functions hand their answers to Lua without
// leaving anything behind when Lua raises.
//
// An error in Lua (an argument error, or a memory error while a text or a
// table is made) unwinds with longjmp, which runs no C++ destructor. So a
// query reads every argument first, with nothing of C++ alive in its frame,
// then looks up plain values, and only then pushes: texts straight from the
// records and tables that hold them, list tables made with room for all
// their values and then filled with numbers, which cannot fail. A text that
// exists only as a C++ string (a dotted address, a setting's value) goes
// through pushmadetext, which lets Lua copy it in a protected call of its own
// and raises the error, if any, once the string is gone.
//
// Walks of record lists never call anything here that can raise: a longjmp
// out of a walk would leave the list believing the walk still runs.
#pragma once

#include "base/reclist.h"

#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

namespace fw {

// The argument at `idx` as a view of Lua's own text, valid while the
// argument stays on the stack: a number becomes the text Lua makes of it,
// anything else raises the argument error (as luatext).
std::string_view luaword(lua_State* L, int idx);

// The one answer of a query, pushed. Each returns 1, the count of results.
int pushfalse(lua_State* L);
int pushbool(lua_State* L, bool v);
int pushnumber(lua_State* L, double v);
int pushtext(lua_State* L, std::string_view v);
// Two numbers, for the functions that answer with a position.
int pushpair(lua_State* L, double a, double b);

// Pushes the text that make(ctx) returns.
using textmaker = std::string (*)(const void* ctx);
int pushmadetext(lua_State* L, textmaker make, const void* ctx);

// A new table with room for `count` values at keys 1 .. count, on the stack.
void newlist(lua_State* L, int count);
// A new table with room for `count` keys of any numbers, on the stack.
void newmap(lua_State* L, int count);
// Sets key `k` of the table on top to `v`. Within the room the table was
// made with (keys 1 .. count of a list, `count` different keys of a map) it
// needs no memory, so it cannot raise.
void setkey(lua_State* L, int k, double v);

// A table of value words and what each pushes about a record of type Rec.
template <class Rec> struct field {
    std::string_view word;
    int (*push)(lua_State*, const Rec&);
};

// The entry of a table of value words with that word, null when none has it.
template <class Field, size_t N> const Field* findword(const Field (&fields)[N], std::string_view word) {
    for (const Field& f : fields)
        if (f.word == word) return &f;
    return nullptr;
}

// The value of `word` for the record: false for no record or an unknown word.
template <class Rec, size_t N>
int pushfield(lua_State* L, const Rec* rec, const field<Rec> (&fields)[N], std::string_view word) {
    const field<Rec>* f = findword(fields, word);
    if (!rec || !f) return pushfalse(L);
    return f->push(L, *rec);
}

// Pushes a list table of the values that each(add) passes to add, in order:
// each is called twice, once to count and once to fill, and must pass the
// same values both times (a list that changed in between gets no more values
// than the first pass counted).
template <class Each> int pushlist(lua_State* L, Each each) {
    int count = 0;
    each([&count](double) { ++count; });
    newlist(L, count);
    int k = 0;
    each([&](double v) {
        if (k < count) setkey(L, ++k, v);
    });
    return 1;
}

// The query of a record type by id, as item, hostage and object answer it:
// id 0 with the word "table" gives the ids of the records `listed` keeps, in
// list order; any other id gives the word's value for the record `get`
// finds, false when there is none. The arguments are the id and the word.
template <class Rec, class Keep, size_t N>
int idquery(lua_State* L, int id, std::string_view word, reclist<Rec>& list, Rec* (*get)(int), Keep listed,
            const field<Rec> (&fields)[N]) {
    if (id == 0 && word == "table")
        return pushlist(L, [&](auto add) {
            list.each([&](Rec& r) {
                if (listed(r)) add(r.id);
            });
        });
    return pushfield(L, get(id), fields, word);
}

} // namespace fw
