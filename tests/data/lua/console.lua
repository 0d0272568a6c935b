-- The console's hooks: every line a hosted game's console runs, and every
-- line written to the log.
watch("parse")
watch("log")
