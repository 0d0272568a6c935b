-- The answers to the client data requests of `reqcld`.
watch("clientdata")
