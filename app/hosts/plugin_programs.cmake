# The Windows programs of the plug-in host: filled below.
