// A shared library that is not a component.
extern "C" __attribute__((visibility("default"))) int funcaoQualquer(void)
{
    return 1;
}
