// List<T>: a doubly linked list with a built-in cursor, owning its nodes.
//
// marvik keeps its whole input (records) and its sliding window of depths
// (floats) in it. The cursor is what lets the centre-beam filter scan ahead
// through the input while it takes records off the front. Each element lives
// in one node allocated on insertion and released on removal; removing hands
// back a copy of the element.
//
// T needs a default constructor, copy assignment, operator> (for sort) and
// operator== (for pop_value and move_value).
#pragma once

// A failed precondition must stop the program in every build configuration.
#undef NDEBUG
#include <cassert>
#include <ostream>

template <class T>
class ListNode {
public:
    ListNode() : data(), prev(nullptr), next(nullptr) {}
    explicit ListNode(const T& value) : data(), prev(nullptr), next(nullptr) { data = value; }
    // A copied node holds the same element but is linked nowhere.
    ListNode(const ListNode& other) : data(), prev(nullptr), next(nullptr) { data = other.data; }
    ListNode& operator=(const ListNode& other) {
        if (this != &other) data = other.data;
        return *this;
    }

    T data;
    ListNode* prev;
    ListNode* next;
};

template <class T>
class List {
public:
    List();
    List(const List& other);
    List& operator=(const List& other);
    ~List();

    bool is_empty() const;
    bool is_outofbounds() const;
    unsigned int get_count() const;
    T& get_current();

    // Ascending from head to tail; equal elements end in the reverse of their
    // former order; the cursor stays on the node it designated.
    void sort();

    // Removals return a copy of the element, or a default element when there
    // is nothing to remove.
    T pop();                     // the head
    T pop_head();                // the head, as pop
    T pop_tail();                // the tail
    T pop_current();             // the cursor's node; the cursor goes on to the next node
    T pop_value(const T& value); // the first node equal to value; the cursor goes to the head

    void push(const T& value);          // at the tail, as push_tail
    void push_head(const T& value);     // in front of the head; the cursor does not move
    void push_tail(const T& value);     // after the tail; an empty list gets its cursor on it
    void push_current(const T& value);  // in front of the cursor's node, or at the tail when out of bounds

    bool move_head();
    bool move_tail();
    bool move_next();
    bool move_prev();
    bool move_value(const T& value);    // to the first node equal to value; unchanged when none

    void display(std::ostream& os);

private:
    void kill_list();
    void append_copies(const List& other);
    T unlink(ListNode<T>* node);

    ListNode<T>* head;
    ListNode<T>* tail;
    ListNode<T>* current;
    unsigned int count;
};

// Each element followed by one blank, then a flush; no newline.
template <class T>
std::ostream& operator<<(std::ostream& os, List<T>& list);

#include "list.tpp"
