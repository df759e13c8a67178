#pragma once

// What a search problem hands the nodes it opens to: the search object
// implements it and puts each node on its open list.
template <class State>
class SearchExpandContext
{
public:
    virtual void AddState(const State& state) = 0;

protected:
    SearchExpandContext() = default;
    SearchExpandContext(const SearchExpandContext&) = default;
    SearchExpandContext& operator=(const SearchExpandContext&) = default;
    ~SearchExpandContext() = default;
};
