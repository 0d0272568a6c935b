-- The server's map changes.
watch("mapchange")
