/* A module that only carries resources for the resource-chain test. */
int tabulo_resource_module_marker = 1;
