/*
 * A base class without data whose size() returns 3.
 */
#pragma once
struct Base {
    int size() const { return 3; }
};
