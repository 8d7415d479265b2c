#pragma once

// Stands in for a third-party header: its warnings are not ours.
inline int vendorAnswer()
{
    int unused = 0;
    return 42;
}
