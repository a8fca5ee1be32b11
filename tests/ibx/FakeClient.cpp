// Loads like a client library but has only one of its entry points.
extern "C" int isc_attach_database()
{
    return 0;
}
