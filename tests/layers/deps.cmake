# Reads the source tree only.
