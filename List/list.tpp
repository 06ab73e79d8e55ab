// Member definitions of List<T>; included at the end of list.h.
//
// The cursor never designates a released node: a removal that takes the
// cursor's node moves the cursor to a neighbour that remains (or to null when
// the list becomes empty).

template <class T>
List<T>::List() : head(nullptr), tail(nullptr), current(nullptr), count(0) {}

template <class T>
List<T>::List(const List& other) : head(nullptr), tail(nullptr), current(nullptr), count(0) {
    append_copies(other);
    current = head;
}

template <class T>
List<T>& List<T>::operator=(const List& other) {
    if (this != &other) {
        kill_list();
        append_copies(other);
        current = head;
    }
    return *this;
}

template <class T>
List<T>::~List() {
    kill_list();
}

template <class T>
void List<T>::kill_list() {
    ListNode<T>* node = head;
    while (node != nullptr) {
        ListNode<T>* next = node->next;
        delete node;
        node = next;
    }
    head = nullptr;
    tail = nullptr;
    current = nullptr;
    count = 0;
}

template <class T>
void List<T>::append_copies(const List& other) {
    for (const ListNode<T>* node = other.head; node != nullptr; node = node->next)
        push_tail(node->data);
}

template <class T>
bool List<T>::is_empty() const {
    return head == nullptr;
}

template <class T>
bool List<T>::is_outofbounds() const {
    return current == nullptr;
}

template <class T>
unsigned int List<T>::get_count() const {
    return count;
}

template <class T>
T& List<T>::get_current() {
    assert(current);
    return current->data;
}

template <class T>
void List<T>::sort() {
    // Selection by maximum: the greatest remaining node is moved in front of
    // the nodes already taken. A node replaces the candidate only when it is
    // strictly greater, so of several equal elements the first is taken first
    // and ends nearest the tail.
    ListNode<T>* sorted_head = nullptr;
    ListNode<T>* sorted_tail = nullptr;
    while (head != nullptr) {
        ListNode<T>* greatest = head;
        for (ListNode<T>* node = head->next; node != nullptr; node = node->next)
            if (node->data > greatest->data) greatest = node;

        if (greatest->prev != nullptr)
            greatest->prev->next = greatest->next;
        else
            head = greatest->next;
        if (greatest->next != nullptr) greatest->next->prev = greatest->prev;

        greatest->prev = nullptr;
        greatest->next = sorted_head;
        if (sorted_head != nullptr)
            sorted_head->prev = greatest;
        else
            sorted_tail = greatest;
        sorted_head = greatest;
    }
    head = sorted_head;
    tail = sorted_tail;
}

template <class T>
T List<T>::unlink(ListNode<T>* node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        tail = node->prev;

    T value;
    value = node->data;
    delete node;
    --count;
    if (count == 0) {
        head = nullptr;
        tail = nullptr;
        current = nullptr;
    }
    return value;
}

template <class T>
T List<T>::pop() {
    if (head == nullptr) return T();
    // A cursor on the head moves on with it rather than being left on a released node.
    if (current == head) current = head->next;
    return unlink(head);
}

template <class T>
T List<T>::pop_head() {
    return pop();
}

template <class T>
T List<T>::pop_tail() {
    if (tail == nullptr) return T();
    if (current == tail) current = tail->prev;
    return unlink(tail);
}

template <class T>
T List<T>::pop_current() {
    if (current == nullptr) return T();
    ListNode<T>* node = current;
    current = node->next;
    return unlink(node);
}

template <class T>
T List<T>::pop_value(const T& value) {
    ListNode<T>* node = head;
    while (node != nullptr && !(node->data == value)) node = node->next;
    if (node == nullptr) return T();
    current = node;
    T removed = pop_current();
    current = head;
    return removed;
}

template <class T>
void List<T>::push(const T& value) {
    push_tail(value);
}

template <class T>
void List<T>::push_head(const T& value) {
    ListNode<T>* node = new ListNode<T>(value);
    node->next = head;
    if (head != nullptr)
        head->prev = node;
    else
        tail = node;
    head = node;
    ++count;
}

template <class T>
void List<T>::push_tail(const T& value) {
    ListNode<T>* node = new ListNode<T>(value);
    node->prev = tail;
    if (tail != nullptr) {
        tail->next = node;
    } else {
        head = node;
        current = node;
    }
    tail = node;
    ++count;
}

template <class T>
void List<T>::push_current(const T& value) {
    if (current == nullptr) {
        push_tail(value);
        return;
    }
    ListNode<T>* node = new ListNode<T>(value);
    node->prev = current->prev;
    node->next = current;
    if (current->prev != nullptr)
        current->prev->next = node;
    else
        head = node;
    current->prev = node;
    ++count;
}

template <class T>
bool List<T>::move_head() {
    current = head;
    return current != nullptr;
}

template <class T>
bool List<T>::move_tail() {
    current = tail;
    return current != nullptr;
}

template <class T>
bool List<T>::move_next() {
    if (current == nullptr) return false;
    current = current->next;
    return current != nullptr;
}

template <class T>
bool List<T>::move_prev() {
    if (current == nullptr) return false;
    current = current->prev;
    return current != nullptr;
}

template <class T>
bool List<T>::move_value(const T& value) {
    for (ListNode<T>* node = head; node != nullptr; node = node->next) {
        if (node->data == value) {
            current = node;
            return true;
        }
    }
    return false;
}

template <class T>
void List<T>::display(std::ostream& os) {
    for (const ListNode<T>* node = head; node != nullptr; node = node->next) os << node->data << ' ';
    os.flush();
}

template <class T>
std::ostream& operator<<(std::ostream& os, List<T>& list) {
    list.display(os);
    return os;
}
