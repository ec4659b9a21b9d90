// Built, never run: hr_layer_link_check links a whole library against its declared dependencies
// and needs a main to do it.
int main() { return 0; }
