// Placeholder entry point so the build configures; the application shell provides the real one.
int main()
{
    return 0;
}
