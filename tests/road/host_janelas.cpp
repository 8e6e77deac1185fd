// The host's windows, built into the road suite as the host builds them (its main() aside).
#include "host/ComprasLibrary.cpp"
#include "host/HostDatabase.cpp"
#include "host/HostOptions.cpp"
#include "host/MainWindow.cpp"
#include "host/PrintDialog.cpp"
