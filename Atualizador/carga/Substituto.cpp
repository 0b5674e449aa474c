// A stand-in for a vendor library that has no build for this system: it
// carries its version stamp and nothing else, so that the updater's item for
// it, its codes and the order of the run work as they do with the real file.
// No program loads it.
extern "C" __attribute__((visibility("default"))) int PortarisSubstituto()
{
    return 0;
}
