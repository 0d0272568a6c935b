-- Building: the request as it comes, and the build about to be made.
watch("buildattempt")
watch("build")
