# The stage model's data: cell codes, maps, attributes, object tables and the
# stage record. Plain data, below everything that reads or fills it.
