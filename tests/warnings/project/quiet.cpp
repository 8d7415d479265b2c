/*
 * Exits with 0 when the header's inline function returns 42, otherwise 1.
 */
#include <vendor.h>

int main()
{
    return vendorAnswer() == 42 ? 0 : 1;
}
