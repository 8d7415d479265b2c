// Holds one local that nothing reads, enough to trigger unused-variable warnings.
int main()
{
    int unused = 0;
    return 0;
}
