// kytcfg: the configurator of the Kytheran script.
int main() { return 0; }
